/*
 * Declares the brand layer's Font and logo parameters from one table of rows, and splits the brand
 * text into lines. The static_assert keeps the rows in Param order, which param_definition relies
 * on when it indexes kParams by id. font_names and font_values walk the same offered_fonts list,
 * so the nth name pairs with the nth value, a catalogue index. declare copies a row's definition
 * and gives it a caller's default index; it is used for Font and Logo_Place.
 */
#include "brand/brand_params.h"

#include "text/font_catalogue.h"

using framework::file_param;
using framework::Names;
using framework::option_param;
using framework::range_param;

namespace brand {

namespace {

Names logo_extensions() { return {"png", "jpg", "jpeg", "bmp", "tga", "gif"}; }
Names logo_place_names() {
  return {"Off", "With Text", "Top Left", "Top Right", "Bottom Left", "Bottom Right", "Center"};
}

constexpr const char* kLogo = framework::kGroupLogo;

// Font's and Logo_Place's defaults are the effect's.
constexpr framework::ParamRow<Param> kParams[] = {
    option_param(Param::font, "Font", 0, font_names, font_values,
                 {framework::kGroupLabels, "Typeface of the labels and the brand text; the first is the pixel font"}),
    file_param(Param::logo, "Logo", logo_extensions,
               {kLogo, "Picture shown as the logo: PNG, JPEG, BMP, TGA or GIF; empty for none"}),
    option_param(Param::logoPlace, "Logo_Place", 0, logo_place_names,
                 {kLogo, "Where the logo sits: beside the label text, a corner, the centre, or off"}),
    range_param(Param::logoSize, "Logo_Size", 1.0f, 0.1f, 4.0f, {kLogo, "Logo size, times its normal size, 0.1 to 4"}),
    range_param(Param::logoX, "Logo_X", 0.0f, -0.5f, 0.5f,
                {kLogo, "Logo shift to the right, as a fraction of the frame, -0.5 to 0.5"}),
    range_param(Param::logoY, "Logo_Y", 0.0f, -0.5f, 0.5f,
                {kLogo, "Logo shift upwards, as a fraction of the frame, -0.5 to 0.5"}),
    range_param(Param::logoOpacity, "Logo_Opacity", 1.0f, 0.0f, 1.0f,
                {kLogo, "Logo opacity, 0 (invisible) to 1 (opaque)"}),
};
static_assert(framework::rows_follow_ids(kParams));

framework::Declared<Param> declare(Param id, size_t defaultIndex) {
  framework::ParamDefinition definition = param_definition(id);
  // An option's default is its element index held as a float: defaultPlacement 2 gives 2.0, which
  // is "Top Left" in logo_place_names.
  definition.value = static_cast<float>(defaultIndex);
  return {id, framework::make_param(definition)};
}

}  // namespace

const framework::ParamDefinition& param_definition(Param id) { return kParams[static_cast<size_t>(id)].definition; }

Names font_names() {
  const text::FontCatalogue& catalogue = text::font_catalogue();
  Names names;
  for (size_t index : text::offered_fonts(catalogue)) names.push_back(catalogue[index].displayName);
  return names;
}

framework::Values font_values() {
  framework::Values values;
  for (size_t index : text::offered_fonts(text::font_catalogue())) values.push_back(static_cast<float>(index));
  return values;
}

framework::Declared<Param> font_parameter(size_t defaultIndex) { return declare(Param::font, defaultIndex); }

std::vector<framework::Declared<Param>> logo_parameters(size_t defaultPlacement) {
  std::vector<framework::Declared<Param>> list;
  for (const framework::ParamRow<Param>& row : kParams) {
    // Font is declared apart through font_parameter, and only when the effect asks for it, so this
    // list holds the six logo rows in table order.
    if (row.id == Param::font) continue;
    list.push_back(row.id == Param::logoPlace
                       ? declare(row.id, defaultPlacement)
                       : framework::Declared<Param>{row.id, framework::make_param(row.definition)});
  }
  return list;
}

std::vector<std::string> split_brand_lines(std::string_view text) {
  // Starting with one empty line means text after the last separator always has a line. "a|b\r\n"
  // gives "a", "b" and "", and "||" gives three empty lines, because separators are never merged.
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
