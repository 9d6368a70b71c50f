// A benchmark's WIDTHxHEIGHT argument.
#pragma once

#include <cstdio>

namespace bench {

// False unless text is WIDTHxHEIGHT with both sides from 16 to 8192.
inline bool parse_size(const char* text, int& width, int& height) {
  return std::sscanf(text, "%dx%d", &width, &height) == 2 && width >= 16 && height >= 16 && width <= 8192 &&
         height <= 8192;
}

}  // namespace bench
