/*
 * Encodes frames to an MP4 by streaming their raw RGBA bytes into the standard input of an ffmpeg
 * child process. open_mp4 checks that both dimensions are even, then builds an Mp4File, whose
 * constructor starts ffmpeg with the frame size and rate fixed on its command line. Each write
 * pushes one frame's bytes and close waits for ffmpeg to exit. A failed write or a nonzero exit
 * finishes the child and throws with ffmpeg's last error line.
 */
#include "hosting/mp4_sink.h"

#include <cstdio>
#include <stdexcept>

#include "hosting/process.h"

namespace hosting {

namespace {

// The rate is printed with up to nine significant digits, so 29.97 stays "29.97" and 30 becomes
// "30" instead of a fixed number of decimals.
std::vector<std::string> encoder_arguments(const std::string& path, int width, int height, double fps) {
  char rate[32];
  std::snprintf(rate, sizeof rate, "%.9g", fps);
  // Alpha is dropped: premultiplied colour is the picture over black. "file:" keeps any name literal.
  return {"ffmpeg",      "-v",       "error",   "-y",        "-f",
          "rawvideo",    "-pix_fmt", "rgba",    "-s",        std::to_string(width) + "x" + std::to_string(height),
          "-framerate",  rate,       "-i",      "pipe:0",    "-an",
          "-c:v",        "libx264",  "-preset", "fast",      "-crf",
          "18",          "-pix_fmt", "yuv420p", "-movflags", "+faststart",
          "file:" + path};
}

class Mp4File : public FrameSink {
 public:
  Mp4File(const std::string& path, int width, int height, double fps)
      : path_(path),
        width_(width),
        height_(height),
        ffmpeg_(encoder_arguments(path, width, height, fps), ChildProcess::Pipe::write_stdin) {}

  // ffmpeg was given one frame size at start, so a frame of another size would shift every later
  // frame's bytes; it is refused before any of its bytes are sent.
  void write(const Frame& frame) override {
    if (frame.width != width_ || frame.height != height_) {
      throw std::runtime_error("MP4 output needs frames of one size: give --size");
    }
    if (!ffmpeg_.write_all(frame.rgba.data(), frame.rgba.size())) fail();
  }
  void close() override {
    if (!ffmpeg_.finish()) fail();
  }

 private:
  // Waits for ffmpeg first so that its standard error is complete; the last line it wrote becomes
  // the reason in the message.
  [[noreturn]] void fail() {
    ffmpeg_.finish();
    throw std::runtime_error("cannot write video '" + path_ + "': " + ffmpeg_.last_error_line());
  }

  std::string path_;
  int width_, height_;
  ChildProcess ffmpeg_;
};

}  // namespace

std::unique_ptr<FrameSink> open_mp4(const std::string& path, int width, int height, double fps) {
  // yuv420p halves the colour resolution in both directions, so an odd size such as 641x480 is
  // refused here, before ffmpeg starts.
  if (width % 2 != 0 || height % 2 != 0) {
    throw std::runtime_error("MP4 output needs an even width and height, not " + std::to_string(width) + "x" +
                             std::to_string(height));
  }
  return std::make_unique<Mp4File>(path, width, height, fps);
}

}  // namespace hosting
