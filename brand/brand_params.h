// The brand layer's host parameters and how its text parameter becomes lines.
#pragma once

#include <cstddef>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "ffgl/param.h"

namespace brand {

// Logo, Logo_Place (defaulting to defaultPlacement), Logo_Size, Logo_X, Logo_Y, Logo_Opacity.
std::vector<std::unique_ptr<ffglqs::Param>> logo_parameters(size_t defaultPlacement);

// "Font": one element per font catalogue entry, named by its display name; the default index is
// limited to the catalogue.
std::unique_ptr<ffglqs::ParamOption> font_parameter(size_t defaultIndex);

// Splits at "\n", "|" and "\r" ("\r\n" counts once). The text after the last separator is always
// a line, so an empty text gives one empty line.
std::vector<std::string> split_brand_lines(std::string_view text);

}  // namespace brand
