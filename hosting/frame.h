// One picture as the host's sources and sinks pass it around: 8-bit RGBA, rows top to bottom.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace hosting {

struct Frame {
  int width = 0;
  int height = 0;
  std::vector<uint8_t> rgba;  // width * height * 4 bytes
};

// The largest picture or video frame the hosts read: at most 16384 pixels on a side (the GL texture
// limit of common drivers) and 8192 x 8192 pixels in all (256 MB as RGBA, before the plugin's own
// copies). Checked from the file's header or the probed stream, before anything is decoded.
constexpr int kMaxFrameSide = 16384;
constexpr int64_t kMaxFramePixels = int64_t{8192} * 8192;

// Throws with a one-line reason naming the input when width x height is beyond those limits.
void check_frame_size(const std::string& input, int width, int height);

// Straight to premultiplied alpha (what the plugin expects) and back (what PNG files hold).
void premultiply(Frame& frame);
void unpremultiply(Frame& frame);

}  // namespace hosting
