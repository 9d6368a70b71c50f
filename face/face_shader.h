// The face effect's GLSL text: the prelude (per-face uniforms, palette, digit font, Eye Clone
// layout, per-pixel set-up) with a constant per style, the styles' parts, the choice among them
// made from the style table, and the entry point.
#pragma once

#include <cstdint>
#include <string>

namespace face {

// Begins "#define MAXF 24".
const std::string& face_effect_text();

// The first Style value whose row draws with the same function as style's (a value outside the
// list, as the shader, the first style's): styles that share a function share one program.
uint32_t style_program(uint32_t style);

// The line that makes face_effect_text draw only the style of that Style value (a value outside the
// list, as the shader, the first style): the others are left out of the program.
std::string one_style_defines(uint32_t style);

}  // namespace face
