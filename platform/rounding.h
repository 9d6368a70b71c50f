// Whole numbers from fractions, by one rule wherever the system rounds.
#pragma once

#include <cmath>
#include <cstdint>

namespace platform {

// Nearest integer, halves away from zero: how option values, label numbers and pixel sizes are read.
inline int32_t rnd(double v) { return static_cast<int32_t>(std::lround(v)); }

}  // namespace platform
