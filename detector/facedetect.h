#pragma once
#include <vector>

#include "detector/decode.h"
#include "detector/layers.h"

namespace tv {

// Faces in an image of 3 bytes per pixel (blue, green, red), top row first, best first.
std::vector<FaceDetection> detect_faces(const unsigned char* image, int width, int height, int row_step);
// The same with any 53 prepared layers.
std::vector<FaceDetection> detect_faces(const ConvLayer* layers, const unsigned char* image, int width, int height,
                                        int row_step);

// Size of the buffer the detection worker hands to facedetect_cnn; at most 4 + 1024 * 32 bytes are
// written.
constexpr int kDetectionBufferBytes = 0x9000;

// Writes the face count (int32, at most 1024) and one record per face; the records of the buffer
// beyond the count, and field 15 of each record, are left as they were.
int* write_detections(unsigned char* result_buffer, const std::vector<FaceDetection>& faces);

// Writes the face count (int32, at most 1024) and then one 32-byte record of sixteen int16 per face
// into `result_buffer`; returns a pointer to the count, or null when the buffer is null.
int* facedetect_cnn(unsigned char* result_buffer, const unsigned char* image, int width, int height, int row_step);

}  // namespace tv
