#pragma once

#include <cmath>
#include <cstdint>

namespace face {

// Nearest integer, halves away from zero: how option values and label numbers are read.
inline int32_t rnd(float v) { return static_cast<int32_t>(std::lround(v)); }

}  // namespace face
