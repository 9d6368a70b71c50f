// Video input decoded by the ffmpeg program into raw RGBA frames over a pipe.
#pragma once

#include <memory>
#include <string>

#include "hosting/frame_source.h"

namespace hosting {

// Throws with a one-line reason when the file holds no readable video stream.
std::unique_ptr<FrameSource> open_video(const std::string& path);

}  // namespace hosting
