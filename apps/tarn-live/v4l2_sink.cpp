/*
 * Sends frames to a loopback camera by starting ffmpeg with its standard input piped. Each frame's
 * RGBA bytes go down the pipe, and ffmpeg converts them to yuv420p and writes the device. A failed
 * write or finish throws with the device and ffmpeg's last error line.
 */
#include "apps/tarn-live/v4l2_sink.h"

#include <cstdio>
#include <filesystem>
#include <stdexcept>

#include "hosting/process.h"

namespace tarn_live {

namespace {

class LoopbackCamera : public hosting::FrameSink {
 public:
  LoopbackCamera(const std::string& device, int width, int height, double fps)
      : device_(device), ffmpeg_(arguments(device, width, height, fps), hosting::ChildProcess::Pipe::write_stdin) {}

  void write(const hosting::Frame& frame) override {
    // ffmpeg reads raw rgba frames of exactly width x height x 4 bytes, so every frame must match
    // the size given when the camera was opened.
    if (!ffmpeg_.write_all(frame.rgba.data(), frame.rgba.size())) fail();
  }
  void close() override {
    if (!ffmpeg_.finish()) fail();
  }

 private:
  static std::vector<std::string> arguments(const std::string& device, int width, int height, double fps) {
    char rate[32];
    // Nine significant digits let a fractional rate such as 29.97 reach ffmpeg unrounded.
    std::snprintf(rate, sizeof rate, "%.9g", fps);
    return {"ffmpeg",     "-v",       "error",
            "-f",         "rawvideo", "-pix_fmt",
            "rgba",       "-s",       std::to_string(width) + "x" + std::to_string(height),
            "-framerate", rate,       "-i",
            "pipe:0",     "-f",       "v4l2",
            "-pix_fmt",   "yuv420p",  device};
  }
  [[noreturn]] void fail() {
    ffmpeg_.finish();
    throw std::runtime_error("cannot write to loopback camera '" + device_ + "': " + ffmpeg_.last_error_line());
  }

  std::string device_;
  hosting::ChildProcess ffmpeg_;
};

}  // namespace

std::unique_ptr<hosting::FrameSink> open_v4l2_output(const std::string& device, int width, int height, double fps) {
  std::error_code error;
  // The error_code overload makes an unreadable path count as absent instead of throwing
  // filesystem_error.
  if (!std::filesystem::exists(device, error)) {
    throw std::runtime_error("no loopback camera at '" + device +
                             "' (load the v4l2loopback module to make one, e.g. modprobe v4l2loopback)");
  }
  return std::make_unique<LoopbackCamera>(device, width, height, fps);
}

}  // namespace tarn_live
