// Where the host's input frames come from: a still image, a folder of images, a video, or the
// built-in demo scene.
#pragma once

#include <memory>
#include <string>

#include "hosting/frame.h"

namespace hosting {

class FrameSource {
 public:
  virtual ~FrameSource() = default;
  // The next frame with straight alpha; false when the source has no more. Throws on a read error.
  virtual bool next(Frame& frame) = 0;
  // How many frames to render when the user asks for no count; -1 means until the source ends.
  virtual int default_frame_count() const = 0;
  // The source's own frame rate, 0 when it has none.
  virtual double frame_rate() const { return 0.0; }
};

// A still image repeats; a folder supplies its images in name order; any other file is read as a
// video, looping when asked. Throws with a one-line reason when the input cannot be read.
std::unique_ptr<FrameSource> open_input(const std::string& path, bool loop_video = false);

// Reads one image file into a frame with straight alpha; throws when it cannot.
Frame read_image(const std::string& path);

}  // namespace hosting
