// The face styles, one row each. The Style option lists their names in this order, the shader's
// prelude gets a constant per style, and the shader calls the style's GLSL function, which its own
// part in face/CMakeLists.txt defines. A value outside the list draws the first style, and so do
// the rows that share its function, which tells them apart by their constants.
#pragma once

#include <cstddef>
#include <cstdint>
#include <iterator>

namespace face {

enum class Style {
  surveillance,
  crowdColor,
  eyeClone,
  circuit,
  panels,
  eyeBand,
  measure,
  mesh,
  featureHack,
  flowerVeil,
  faceCard,
  count
};

struct StyleRow {
  Style style;
  const char* name;      // as the host lists it; in capitals after STYLE_, the shader's constant
  const char* function;  // vec4 function(FacePixel f): the style's picture
};

inline constexpr StyleRow kStyles[] = {
    {Style::surveillance, "Surveillance", "surveillance"},
    {Style::crowdColor, "Crowd Color", "surveillance"},
    {Style::eyeClone, "Eye Clone", "eyeClone"},
    {Style::circuit, "Circuit", "circuit"},
    {Style::panels, "Panels", "panels"},
    {Style::eyeBand, "Eye Band", "eyeBand"},
    {Style::measure, "Measure", "measure"},
    {Style::mesh, "Mesh", "mesh"},
    {Style::featureHack, "Feature Hack", "featureHack"},
    {Style::flowerVeil, "Flower Veil", "flowerVeil"},
    {Style::faceCard, "Face Card", "faceCard"},
};

constexpr bool styles_follow_enum() {
  if (std::size(kStyles) != static_cast<size_t>(Style::count)) return false;
  for (size_t i = 0; i < std::size(kStyles); ++i) {
    if (static_cast<size_t>(kStyles[i].style) != i) return false;
  }
  return true;
}
static_assert(styles_follow_enum());

// The Style option's value (its element index) of a style.
constexpr int32_t style_index(Style style) { return static_cast<int32_t>(style); }

}  // namespace face
