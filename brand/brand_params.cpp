#include "brand/brand_params.h"

#include <algorithm>

#include "text/font_catalogue.h"

using ffglqs::ParamRange;

namespace brand {

std::vector<std::unique_ptr<ffglqs::Param>> logo_parameters(size_t defaultPlacement) {
  std::vector<std::unique_ptr<ffglqs::Param>> list;
  list.push_back(std::make_unique<ffglqs::ParamFile>(
      "Logo", "", std::vector<std::string>{"png", "jpg", "jpeg", "bmp", "tga", "gif"}));
  list.push_back(std::make_unique<ffglqs::ParamOption>(
      "Logo_Place",
      std::vector<std::string>{"Off", "With Text", "Top Left", "Top Right", "Bottom Left", "Bottom Right", "Center"},
      defaultPlacement));
  list.push_back(std::make_unique<ParamRange>("Logo_Size", 1.0f, 0.1f, 4.0f));
  list.push_back(std::make_unique<ParamRange>("Logo_X", 0.0f, -0.5f, 0.5f));
  list.push_back(std::make_unique<ParamRange>("Logo_Y", 0.0f, -0.5f, 0.5f));
  list.push_back(std::make_unique<ParamRange>("Logo_Opacity", 1.0f, 0.0f, 1.0f));
  return list;
}

std::unique_ptr<ffglqs::ParamOption> font_parameter(size_t defaultIndex) {
  const text::FontCatalogue& catalogue = text::font_catalogue();
  std::vector<std::string> names;
  names.reserve(catalogue.size());
  for (const text::FontEntry& entry : catalogue) names.push_back(entry.displayName);
  const size_t limited = names.empty() ? 0 : std::min(defaultIndex, names.size() - 1);
  return std::make_unique<ffglqs::ParamOption>("Font", std::move(names), limited);
}

std::vector<std::string> split_brand_lines(std::string_view text) {
  std::vector<std::string> lines(1);
  for (size_t i = 0; i < text.size(); ++i) {
    const char c = text[i];
    if (c == '\r' && i + 1 < text.size() && text[i + 1] == '\n') continue;  // the "\n" ends the line
    if (c == '\n' || c == '\r' || c == '|') {
      lines.emplace_back();
    } else {
      lines.back() += c;
    }
  }
  return lines;
}

}  // namespace brand
