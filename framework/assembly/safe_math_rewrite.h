// Turns calls of the unguarded GLSL built-ins into calls of the safe-math block's versions.
#pragma once

#include <string>
#include <string_view>

namespace framework {

// Renames, in this order, every call of smoothstep, normalize, sqrt, pow, atan, log2 and log
// to fxSmoothstep, fxNormalize, fxSqrt, fxPow, fxAtan, fxLog2 and fxLog. A name counts as a
// call when it does not continue an identifier or member access (the character before it is
// not a letter, digit, "." or "_") and the first character after it other than blanks and tabs
// is "(". So mypow, v.pow, _sqrt and inversesqrt stay, and log2 runs before log so that log2(
// never becomes fxLog2(.
std::string safe_math_rewrite(std::string_view body);

}  // namespace framework
