// Reading the detector's result buffer: the plausibility test and the conversion to uv space.
#pragma once

#include <cstdint>
#include <vector>

#include "face/detection/face_observation.h"

namespace face {

// Sixteen int16 of one 32-byte record: score x 100, x, y, w, h, then five points (two eyes, nose tip,
// two mouth corners), in pixels of the analysed image with y growing downwards.
struct DetectorRecord {
  int16_t v[16] = {};
};

// Observations read from the buffer beyond the first are ignored.
constexpr int32_t kMaxObservations = 64;

// Whether the box and landmarks look like an upright face (box shape, eye span, nose below the eyes,
// mouth below the nose, eyes to mouth distance, nose between the eyes, eyes level).
bool plausible_face(const DetectorRecord& record);

// The records behind the count `facedetect_cnn` returned (null means no faces), at most 64, as
// observations of a width x height image; under `strict` implausible records are skipped.
std::vector<FaceObservation> observations_from_result(const int* result, int32_t width, int32_t height, bool strict);

}  // namespace face
