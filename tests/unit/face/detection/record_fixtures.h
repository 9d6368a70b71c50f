// Detector answers for tests: a plausible upright face.
#pragma once

#include "detector/face_detection.h"

namespace face_test {

// Box 100,100 100 x 120; eyes level 40 apart; nose and mouth centred below them.
inline detector::FaceDetection upright_face(float score = 0.9f) {
  return {score, {100, 100, 100, 120}, {130, 140}, {170, 140}, {150, 165}, {135, 190}, {165, 190}};
}

}  // namespace face_test
