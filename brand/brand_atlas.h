// The brand text lines: {TIME} and {DATE} filled in, rendered into the brand atlas, and the
// per-line rectangles the shaders sample.
#pragma once

#include <array>
#include <ctime>
#include <string>
#include <vector>

#include "text/font_entry.h"
#include "text/text_atlas.h"

namespace brand {

constexpr int32_t kBrandAtlasWidth = 2048;
constexpr int32_t kBrandRowHeight = 64;
constexpr int32_t kBrandRows = 16;

using Vec4 = std::array<float, 4>;
// Per line: used width / atlas width, v of the row's top, v of its bottom, width in line heights.
using BrandRows = std::array<Vec4, kBrandRows>;

// "{TIME}" becomes hh:mm:ss and "{DATE}" dd/mm/yyyy of local, in every line.
void expand_time_fields(std::vector<std::string>& lines, const std::tm& local);

// Renders lines (at most kBrandRows) into atlas, making its texture when needed. Rows past the
// lines keep whatever they held and are zero in the result.
BrandRows fill_brand_atlas(text::TextAtlas& atlas, const text::FontEntry& font, const std::vector<std::string>& lines);

}  // namespace brand
