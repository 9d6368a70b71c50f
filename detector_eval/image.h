#pragma once
#include <string>
#include <vector>

namespace detector_eval {

// 3 bytes per pixel in blue, green, red order, rows top first, no row padding.
struct BgrImage {
  int width = 0;
  int height = 0;
  std::vector<unsigned char> pixels;
  int row_step() const { return 3 * width; }
};

// False (with `error` set) when the file cannot be read as an image.
bool load_bgr(const std::string& path, BgrImage& out, std::string& error);

// Resizes the whole picture: each output pixel averages the source area it covers when
// shrinking, and interpolates bilinearly between pixel centres when enlarging (per axis).
BgrImage resize_bgr(const BgrImage& in, int width, int height);

}  // namespace detector_eval
