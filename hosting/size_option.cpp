/*
 * Parses a --size value such as 640x480 into a Size, rejecting anything else with an exception.
 */
#include "hosting/size_option.h"

#include <cstdio>
#include <stdexcept>

namespace hosting {

namespace {
constexpr int kMaxSide = 16384;
}

platform::Size parse_size_option(const std::string& text) {
  int width = 0, height = 0;
  char tail = 0;
  // The trailing %c makes sscanf return 3 when text follows the height, so "640x480p" is rejected.
  if (std::sscanf(text.c_str(), "%dx%d%c", &width, &height, &tail) != 2 || width <= 0 || height <= 0 ||
      width > kMaxSide || height > kMaxSide) {
    throw std::runtime_error("--size needs WIDTHxHEIGHT (each 1 to 16384), not '" + text + "'");
  }
  return {width, height};
}

}  // namespace hosting
