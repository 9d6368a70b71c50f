// MP4 output: raw RGBA frames piped to the ffmpeg program, encoded as H.264 yuv420p.
#pragma once

#include <memory>
#include <string>

#include "hosting/frame_sink.h"

namespace hosting {

// Every frame must have the given size, which must be even in both dimensions (yuv420p).
std::unique_ptr<FrameSink> open_mp4(const std::string& path, int width, int height, double fps);

}  // namespace hosting
