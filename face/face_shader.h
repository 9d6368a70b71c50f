// The face effect's GLSL text: the prelude (per-face uniforms, palette, digit font, Eye Clone
// layout, per-pixel set-up) and the styles, in the order the assembly expects them.
#pragma once

#include <string>

namespace face {

// Begins "#define MAXF 24".
const std::string& face_effect_text();

}  // namespace face
