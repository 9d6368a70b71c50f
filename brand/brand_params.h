// The brand layer's host parameters and how its text parameter becomes lines.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

#include "framework/param_table.h"

namespace brand {

// Font, then the logo group in host order. The brand text parameter is not a row: the effect names it.
enum class Param { font, logo, logoPlace, logoSize, logoX, logoY, logoOpacity, count };

const framework::ParamDefinition& param_definition(Param id);

// The display names of the fonts offered for labels, in catalogue order: the Font parameter's
// elements. Their values are their catalogue indices, so the value a host stored goes on naming the
// same font while fonts without Latin letters are left out of the list.
framework::Names font_names();
framework::Values font_values();

// "Font" with its default index limited to the catalogue.
framework::Declared<Param> font_parameter(size_t defaultIndex);

// Logo, Logo_Place (defaulting to defaultPlacement), Logo_Size, Logo_X, Logo_Y, Logo_Opacity.
std::vector<framework::Declared<Param>> logo_parameters(size_t defaultPlacement);

// Splits at "\n", "|" and "\r" ("\r\n" counts once). The text after the last separator is always
// a line, so an empty text gives one empty line.
std::vector<std::string> split_brand_lines(std::string_view text);

}  // namespace brand
