// The fragment program texts of an effect, built from its GLSL text and the shared library.
// Plain text in, plain text out; the host layer later puts its header and the parameter
// uniforms in front of each.
#pragma once

#include <string>
#include <string_view>

namespace framework {

// The framework features compiled into the main program (each becomes a #define 1 or 0).
struct ProgramSwitches {
  bool genericInertia = false;
  bool make3D = false;
  bool motionFields = false;
  bool branded = false;
};

// Switch block, framework declarations, safe-math block, then the rewritten common library,
// effect text (first "void main()" renamed fxMainTarn, every "i_uv" turned into "fxUV") and the
// wrapper main.
std::string main_program_text(std::string_view effect_text, const ProgramSwitches& switches);

// The pre-pass program: the effect text with its main set aside and a main storing fxPre.
std::string pre_pass_program_text(std::string_view effect_text);

// The state program: as the pre-pass, storing fxState.
std::string state_program_text(std::string_view effect_text);

}  // namespace framework
