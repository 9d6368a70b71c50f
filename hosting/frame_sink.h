// Where rendered frames go: one PNG (the last frame), a folder of numbered PNGs, or an MP4.
#pragma once

#include <memory>
#include <string>

#include "hosting/frame.h"

namespace hosting {

class FrameSink {
 public:
  virtual ~FrameSink() = default;
  // Takes one rendered frame (premultiplied alpha, rows top to bottom). Throws on a write error.
  virtual void write(const Frame& frame) = 0;
  // Completes the output; throws when it could not be completed.
  virtual void close() = 0;
};

// Chosen by the path (output_kind): "*.png" a single picture, "*.mp4" a video at fps, "FOLDER/"
// numbered PNGs. Missing folders are created. Throws for an output that cannot be opened or whose
// folder takes no new file; what the output would replace is checked before (check_not_overwriting).
std::unique_ptr<FrameSink> open_output(const std::string& path, int width, int height, double fps);

}  // namespace hosting
