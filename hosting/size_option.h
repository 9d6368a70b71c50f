// The WIDTHxHEIGHT value of a host program's --size option.
#pragma once

#include <string>

#include "platform/size.h"

namespace hosting {

// Each side 1 to 16384; anything else throws std::runtime_error naming the option.
platform::Size parse_size_option(const std::string& text);

}  // namespace hosting
