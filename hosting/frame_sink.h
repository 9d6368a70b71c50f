// Where rendered frames go: a picture, a folder of pictures, a video or a loopback camera.
#pragma once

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

}  // namespace hosting
