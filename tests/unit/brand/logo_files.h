// Logo files made by the tests: pictures written with stb_image_write into a folder of their own.
#pragma once

#include <array>
#include <cstdint>
#include <functional>
#include <string>

namespace brand_test {

using Rgba = std::array<unsigned char, 4>;

// A fresh folder under the system's temporary folder, removed with everything in it.
class TempFolder {
 public:
  TempFolder();
  ~TempFolder();
  TempFolder(const TempFolder&) = delete;
  TempFolder& operator=(const TempFolder&) = delete;

  // The folder with a trailing separator, as documents folders are given.
  std::string slash() const { return path_ + "/"; }
  std::string file(const std::string& name) const { return path_ + "/" + name; }
  // A sub-folder, made on the way.
  std::string folder(const std::string& name) const;

 private:
  std::string path_;
};

// Writes a width x height picture (top row first) in the format of the path's extension: png, bmp,
// tga or jpg (jpeg).
void write_picture(const std::string& path, int width, int height, const std::function<Rgba(int x, int y)>& pixel);
void write_solid(const std::string& path, int width, int height, Rgba colour);

void write_bytes(const std::string& path, const std::string& bytes);
std::string read_bytes(const std::string& path);
// Sets the file's modification time to seconds since the epoch.
void set_modified(const std::string& path, int64_t seconds);

}  // namespace brand_test
