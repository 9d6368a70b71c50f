// Logo files made by the tests: pictures written with stb_image_write into a folder of their own.
#pragma once

#include <array>
#include <cstdint>
#include <functional>
#include <string>

#include "tests/support/temp_folder.h"

namespace brand_test {

using Rgba = std::array<unsigned char, 4>;

using tv_test::TempFolder;

// Writes a width x height picture (top row first) in the format of the path's extension: png, bmp,
// tga or jpg (jpeg).
void write_picture(const std::string& path, int width, int height, const std::function<Rgba(int x, int y)>& pixel);
void write_solid(const std::string& path, int width, int height, Rgba colour);

void write_bytes(const std::string& path, const std::string& bytes);
std::string read_bytes(const std::string& path);
// Sets the file's modification time to seconds since the epoch.
void set_modified(const std::string& path, int64_t seconds);

}  // namespace brand_test
