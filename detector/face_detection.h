#pragma once
#include <array>

namespace detector {

// Pixels of the analysed image: origin at its upper-left corner, y growing downwards.
struct PixelPoint {
  int x, y;
};

struct PixelBox {
  int x, y;  // upper-left corner
  int w, h;
};

// One face the detector found.
struct FaceDetection {
  float score;  // 0 to 1
  PixelBox box;
  PixelPoint eye1, eye2;      // the order the network gives, not sorted left to right
  PixelPoint nose;            // its tip
  PixelPoint mouth1, mouth2;  // the corners
};

// The five points in the network's order, for code that treats them alike.
inline std::array<PixelPoint, 5> landmarks(const FaceDetection& f) {
  return {f.eye1, f.eye2, f.nose, f.mouth1, f.mouth2};
}

}  // namespace detector
