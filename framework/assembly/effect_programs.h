// The fragment program texts of an effect, built from its GLSL text and the shared library.
// Plain text in, plain text out; the host layer later puts its header and the parameter
// uniforms in front of each.
#pragma once

#include <string>
#include <string_view>

namespace framework {

// What a layer between the framework and an effect adds to the effect's programs, assembled like
// the framework's own features: its library follows the common library in every program; its
// switch is defined 1 in the main program's switch block, and its last step ends the main
// program's main under that switch.
struct ProgramExtension {
  std::string library;
  std::string switchName;  // empty: neither a switch nor a last step
  std::string lastStep;    // whole lines on fragColor, with uv0 the unscaled texture position
};

// The framework features compiled into the main program (each becomes a #define 1 or 0).
struct ProgramSwitches {
  bool genericInertia = false;
  bool make3D = false;
  bool motionFields = false;
};

// Switch block (the extension's switch last), framework declarations, safe-math block, then the
// rewritten common library, extension library, effect text (first "void main()" renamed
// fxMainTarn, every "i_uv" turned into "fxUV") and the wrapper main ending with the extension's
// last step.
std::string main_program_text(std::string_view effect_text, const ProgramSwitches& switches,
                              const ProgramExtension& extension = {});

// The pre-pass program: the effect text with its main set aside and a main storing fxPre.
std::string pre_pass_program_text(std::string_view effect_text, const ProgramExtension& extension = {});

// The state program: as the pre-pass, storing fxState.
std::string state_program_text(std::string_view effect_text, const ProgramExtension& extension = {});

}  // namespace framework
