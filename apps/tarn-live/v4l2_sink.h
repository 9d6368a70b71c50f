// Output to a V4L2 loopback camera (v4l2loopback), so video-call and streaming programs can take
// the effect as a camera: raw RGBA frames piped to the ffmpeg program, which writes the device.
#pragma once

#include <memory>
#include <string>

#include "hosting/frame_sink.h"

namespace tarn_live {

// Throws with a one-line reason when the device is absent.
std::unique_ptr<hosting::FrameSink> open_v4l2_output(const std::string& device, int width, int height, double fps);

}  // namespace tarn_live
