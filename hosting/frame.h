// One picture as the host's sources and sinks pass it around: 8-bit RGBA, rows top to bottom.
#pragma once

#include <cstdint>
#include <vector>

namespace hosting {

struct Frame {
  int width = 0;
  int height = 0;
  std::vector<uint8_t> rgba;  // width * height * 4 bytes
};

// Straight to premultiplied alpha (what the plugin expects) and back (what PNG files hold).
void premultiply(Frame& frame);
void unpremultiply(Frame& frame);

}  // namespace hosting
