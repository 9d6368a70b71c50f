// The WIDTHxHEIGHT value of a host program's --size option.
#pragma once

#include <string>

namespace hosting {

struct FrameSize {
  int width = 0, height = 0;
};

// Each side 1 to 16384; anything else throws std::runtime_error naming the option.
FrameSize parse_size_option(const std::string& text);

}  // namespace hosting
