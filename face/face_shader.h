// The face effect's GLSL text: the prelude (per-face uniforms, palette, digit font, Eye Clone
// layout, per-pixel set-up) with a constant per style, the styles' parts, the choice among them
// made from the style table, and the entry point.
#pragma once

#include <string>

namespace face {

// Begins "#define MAXF 24".
const std::string& face_effect_text();

}  // namespace face
