#pragma once
#include <vector>

#include "detector/face_detection.h"
#include "detector/layers.h"

namespace detector {

// Faces in an image of 3 bytes per pixel (blue, green, red), top row first, best first.
std::vector<FaceDetection> detect_faces(const unsigned char* image, int width, int height, int row_step);
// The same with any 53 prepared layers.
std::vector<FaceDetection> detect_faces(const ConvLayer* layers, const unsigned char* image, int width, int height,
                                        int row_step);

}  // namespace detector
