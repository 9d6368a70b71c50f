/*
 * Joins the embedded GLSL parts once, and offers them as a program extension whose FX_BRAND line
 * passes the finished fragColor through brandScreen.
 */
#include "brand/shaders/brand_shaders.h"

#include <iterator>

#include "framework/shaders/glsl_parts.h"
#include "kBrandKitParts.inc"

namespace brand {

const std::string& brand_kit() {
  static const std::string text = framework::join_parts(kBrandKitParts, std::size(kBrandKitParts));
  return text;
}

const framework::ProgramExtension& brand_program_extension() {
  static const framework::ProgramExtension extension{brand_kit(), "FX_BRAND",
                                                     "    fragColor = brandScreen(fragColor, uv0);\n"};
  return extension;
}

}  // namespace brand
