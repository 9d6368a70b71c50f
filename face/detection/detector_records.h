// The detector's faces as observations: the plausibility test and the conversion to uv space.
#pragma once

#include <cstdint>
#include <vector>

#include "detector/face_detection.h"
#include "face/detection/face_observation.h"

namespace face {

// Faces beyond the first are ignored.
constexpr int32_t kMaxObservations = 64;

// Whether the box and landmarks look like an upright face (box shape, eye span, nose below the eyes,
// mouth below the nose, eyes to mouth distance, nose between the eyes, eyes level).
bool plausible_face(const detector::FaceDetection& face);

// The first 64 faces found in a width x height image, best first, as observations of it; under
// `strict` implausible faces are skipped.
std::vector<FaceObservation> observations_from_detections(const std::vector<detector::FaceDetection>& faces,
                                                          int32_t width, int32_t height, bool strict);

}  // namespace face
