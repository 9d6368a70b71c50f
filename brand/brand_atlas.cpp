/*
 * Fills {TIME} and {DATE} in the brand lines from a broken-down local time, then renders up to
 * kBrandRows lines into the brand atlas, one 64-pixel row per line, and returns each row's texture
 * rectangle. Branded calls expand_time_fields before fill_brand_atlas, so the rendered text
 * already holds the times.
 */
#include "brand/brand_atlas.h"

#include <algorithm>
#include <cstdio>

namespace brand {

namespace {

void replace_all(std::string& line, const std::string& field, const std::string& value) {
  // The search resumes after the inserted value, so a value that itself contains the field is not
  // expanded again; with "{TIME}" replaced by "12:34:56", the next search starts 8 characters on.
  for (size_t at = line.find(field); at != std::string::npos; at = line.find(field, at + value.size())) {
    line.replace(at, field.size(), value);
  }
}

// Each text holds at most 15 characters, whatever the fields hold.
std::string format_fields(const char* format, int a, int b, int c) {
  char text[48];
  std::snprintf(text, sizeof text, format, a, b, c);
  return std::string(text).substr(0, 15);
}

}  // namespace

void expand_time_fields(std::vector<std::string>& lines, const std::tm& local) {
  const std::string time = format_fields("%02d:%02d:%02d", local.tm_hour, local.tm_min, local.tm_sec);
  // tm_mon counts from 0 and tm_year from 1900, so January 2024 gives month 01 and year 2024.
  const std::string date = format_fields("%02d/%02d/%04d", local.tm_mday, local.tm_mon + 1, local.tm_year + 1900);
  for (std::string& line : lines) {
    replace_all(line, "{TIME}", time);
    replace_all(line, "{DATE}", date);
  }
}

BrandRows fill_brand_atlas(text::TextAtlas& atlas, const text::FontEntry& font, const std::vector<std::string>& lines) {
  text::ensure_atlas(atlas, kBrandAtlasWidth, kBrandRowHeight, kBrandRows);
  BrandRows rows{};
  const float atlasHeight = static_cast<float>(kBrandRowHeight * kBrandRows);
  const int32_t count = std::min<int32_t>(static_cast<int32_t>(lines.size()), kBrandRows);
  for (int32_t k = 0; k < count; ++k) {
    const float w = text::set_row(atlas, k, font, lines[k]);
    // Row 2 with w 320 gives {0.15625, 0.125, 0.1875, 5}. The used width never drops below one
    // pixel, while an empty line gets 0 in the fourth value.
    rows[k] = {(w < 1 ? 1.0f : w) / kBrandAtlasWidth, kBrandRowHeight * k / atlasHeight,
               (kBrandRowHeight * k + kBrandRowHeight) / atlasHeight, w > 0 ? w / kBrandRowHeight : 0.0f};
  }
  return rows;
}

}  // namespace brand
