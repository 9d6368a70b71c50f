// The GLSL texts shared by every effect program, embedded at build time.
#pragma once

#include <string>

namespace framework {

// Guarded stand-ins for pow, sqrt, log, log2, atan, normalize and smoothstep (fxPow ...).
// Placed before the library and never run through the safe-math rewrite.
const std::string& safe_math_block();

// The common library ("TarnFX common").
const std::string& common_library();

// Entry points appended after the effect text: the main program's wrapper (calls fxMainTarn; its
// last '}' closes main), and the mains of the pre-pass (stores fxPre) and state (stores fxState)
// programs.
const std::string& main_wrapper();
const std::string& pre_pass_main();
const std::string& state_main();

}  // namespace framework
