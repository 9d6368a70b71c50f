/*
 * Writes pictures and raw files for the logo tests and sets their file times. write_picture fills
 * an RGBA byte buffer from a per-pixel callback and chooses the stb writer by the path's
 * extension; write_solid is its one-colour case. A write that fails, or an extension none of the
 * writers takes, throws.
 */
#include "tests/support/logo_files.h"

#include <sys/stat.h>
#include <utime.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <stdexcept>
#include <vector>

#define STB_IMAGE_WRITE_IMPLEMENTATION
#define STB_IMAGE_WRITE_STATIC
#include <stb/stb_image_write.h>

namespace brand_test {

void write_picture(const std::string& path, int width, int height, const std::function<Rgba(int x, int y)>& pixel) {
  std::vector<unsigned char> rgba(static_cast<size_t>(width) * height * 4);
  for (int y = 0; y < height; ++y) {
    for (int x = 0; x < width; ++x) {
      const Rgba p = pixel(x, y);
      // Four bytes per pixel, rows of width * 4 bytes; row y = 0 is the first row stb writes, the
      // top of the picture.
      std::copy(p.begin(), p.end(), rgba.begin() + (static_cast<size_t>(y) * width + x) * 4);
    }
  }
  const std::string extension = std::filesystem::path(path).extension().string();
  int ok = 0;
  // Extensions are compared as written, so an upper-case ".PNG" leaves ok at 0 and throws.
  if (extension == ".png") ok = stbi_write_png(path.c_str(), width, height, 4, rgba.data(), width * 4);
  if (extension == ".bmp") ok = stbi_write_bmp(path.c_str(), width, height, 4, rgba.data());
  if (extension == ".tga") ok = stbi_write_tga(path.c_str(), width, height, 4, rgba.data());
  // Quality 95 of 100; JPEG keeps no alpha, so the callback's alpha is lost in these files.
  if (extension == ".jpg" || extension == ".jpeg") ok = stbi_write_jpg(path.c_str(), width, height, 4, rgba.data(), 95);
  if (!ok) throw std::runtime_error("cannot write " + path);
}

void write_solid(const std::string& path, int width, int height, Rgba colour) {
  write_picture(path, width, height, [colour](int, int) { return colour; });
}

void write_bytes(const std::string& path, const std::string& bytes) {
  // Truncates any existing file and writes the bytes as given, zero bytes included.
  std::ofstream(path, std::ios::binary | std::ios::trunc) << bytes;
}

std::string read_bytes(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

void set_modified(const std::string& path, int64_t seconds) {
  // Access and modification times are both set to the given seconds since the epoch.
  utimbuf times{static_cast<time_t>(seconds), static_cast<time_t>(seconds)};
  if (utime(path.c_str(), &times) != 0) throw std::runtime_error("cannot set the time of " + path);
}

}  // namespace brand_test
