// Video input decoded by the ffmpeg program into raw RGBA frames over a pipe: a file, or a V4L2
// camera through ffmpeg's v4l2 input.
#pragma once

#include <memory>
#include <string>

#include "hosting/frame_source.h"

namespace hosting {

// Throws with a one-line reason when the file holds no readable video stream. A looping video starts
// again at its end without a gap and never ends.
std::unique_ptr<FrameSource> open_video(const std::string& path, bool loop = false);

// Throws with a one-line reason when the device is missing, busy or gives no video.
std::unique_ptr<FrameSource> open_camera(const std::string& device);

}  // namespace hosting
