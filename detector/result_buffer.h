// The detector's faces in a fixed binary layout: an int32 count, then one 32-byte record of
// sixteen int16 per face.
#pragma once
#include <vector>

#include "detector/face_detection.h"

namespace detector {

// A buffer of this size holds any result: at most 4 + 1024 * 32 bytes are written.
constexpr int kDetectionBufferBytes = 0x9000;

// Writes the face count (at most 1024) and one record per face: score x 100, the box's x, y, w, h,
// then x, y of the eyes, the nose and the mouth corners, each kept to its low sixteen bits. The
// records beyond the count, and field 15 of each record, are left as they were.
int* write_detections(unsigned char* result_buffer, const std::vector<FaceDetection>& faces);

// detect_faces written into `result_buffer`; returns a pointer to the count, or null when the
// buffer is null.
int* facedetect_cnn(unsigned char* result_buffer, const unsigned char* image, int width, int height, int row_step);

}  // namespace detector
