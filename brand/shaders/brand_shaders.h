// The brand layer's GLSL, embedded at build time.
#pragma once

#include <string>

#include "framework/assembly/effect_programs.h"

namespace brand {

// The brand kit: its uniforms, the brand text lines, the logo beside a line and the screen logo.
const std::string& brand_kit();

// What the brand layer adds to an effect's programs: the kit, and under FX_BRAND the screen logo
// laid over the finished colour.
const framework::ProgramExtension& brand_program_extension();

}  // namespace brand
