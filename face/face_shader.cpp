/*
 * Assembles the face effect's GLSL from compiled-in parts and the style table. It adds a #define
 * giving each style's index, and a faceStyle dispatcher. Under FACE_ONE_STYLE the dispatcher calls
 * one style's function directly; otherwise it picks by f.style at run time. style_program and
 * one_style_defines map a Style value to its program variant, so styles that share a function
 * compile to one program.
 */
#include "face/face_shader.h"

#include <cctype>
#include <iterator>

#include "face/layout/styles.h"
#include "framework/shaders/glsl_parts.h"
#include "kFacePreludeParts.inc"
#include "kFaceStyleParts.inc"

extern const unsigned char tv_face_main_glsl[];

namespace face {

namespace {

// "STYLE_FACE_CARD" for Face Card.
std::string style_constant(Style style) {
  std::string constant = "STYLE_";
  for (const char* c = kStyles[static_cast<size_t>(style)].name; *c; ++c) {
    // The cast to unsigned char keeps isalnum and toupper defined for bytes above 127; each byte
    // that is not a letter or digit, spaces included, becomes one underscore.
    const auto byte = static_cast<unsigned char>(*c);
    constant += std::isalnum(byte) ? static_cast<char>(std::toupper(byte)) : '_';
  }
  return constant;
}

std::string style_constants() {
  std::string text;
  for (const StyleRow& row : kStyles) {
    text += "#define " + style_constant(row.style) + " " + std::to_string(style_index(row.style)) + "\n";
  }
  return text;
}

// Each style with a function of its own is asked for by its constant; the first style's function
// draws the rest. With FACE_ONE_STYLE defined only that function is called, and the compiler drops
// the others.
std::string style_choice() {
  const std::string fallback = kStyles[0].function;
  std::string text = "vec4 faceStyle(FacePixel f) {\n#ifdef FACE_ONE_STYLE\n    return FACE_ONE_STYLE(f);\n#else\n";
  for (const StyleRow& row : kStyles) {
    // Styles that share the first style's function get no branch and fall through to the final
    // return.
    if (row.function == fallback) continue;
    text += "    if (f.style == " + style_constant(row.style) + ") return " + row.function + "(f);\n";
  }
  text += "    return " + fallback + "(f);\n#endif\n}\n";
  return text;
}

}  // namespace

const std::string& face_effect_text() {
  // Built once on first use and kept; the constants come before the dispatcher that compares
  // f.style against them.
  static const std::string text = framework::join_parts(kFacePreludeParts, std::size(kFacePreludeParts)) +
                                  style_constants() + "\n" +
                                  framework::join_parts(kFaceStyleParts, std::size(kFaceStyleParts)) + style_choice() +
                                  "\n" + framework::join_parts({tv_face_main_glsl});
  return text;
}

uint32_t style_program(uint32_t style) {
  const std::string function = style < std::size(kStyles) ? kStyles[style].function : kStyles[0].function;
  uint32_t first = 0;
  while (function != kStyles[first].function) ++first;
  return first;
}

std::string one_style_defines(uint32_t style) {
  const StyleRow& row = style < std::size(kStyles) ? kStyles[style] : kStyles[0];
  return std::string("#define FACE_ONE_STYLE ") + row.function + "\n";
}

}  // namespace face
