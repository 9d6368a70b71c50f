#include "hosting/video_source.h"

#include <cstdlib>
#include <sstream>
#include <stdexcept>

#include "hosting/process.h"

namespace hosting {

namespace {

struct StreamInfo {
  int width = 0;
  int height = 0;
  double fps = 0.0;
};

double parse_rate(const std::string& text) {
  const size_t slash = text.find('/');
  const double num = std::atof(text.substr(0, slash).c_str());
  const double den = slash == std::string::npos ? 1.0 : std::atof(text.substr(slash + 1).c_str());
  return den > 0.0 ? num / den : 0.0;
}

StreamInfo probe(const std::string& path) {
  // "file:" keeps names that start with "-" or contain ":" from being read as options or protocols.
  ChildProcess ffprobe({"ffprobe", "-v", "error", "-select_streams", "v:0", "-show_entries",
                        "stream=width,height,avg_frame_rate", "-of", "default=noprint_wrappers=1", "file:" + path},
                       ChildProcess::Pipe::read_stdout);
  std::istringstream lines(ffprobe.read_all());
  StreamInfo info;
  for (std::string line; std::getline(lines, line);) {
    const size_t eq = line.find('=');
    if (eq == std::string::npos) continue;
    const std::string key = line.substr(0, eq), value = line.substr(eq + 1);
    if (key == "width") info.width = std::atoi(value.c_str());
    if (key == "height") info.height = std::atoi(value.c_str());
    if (key == "avg_frame_rate") info.fps = parse_rate(value);
  }
  if (!ffprobe.finish() || info.width <= 0 || info.height <= 0) {
    throw std::runtime_error("cannot read input '" + path + "': not an image, image folder or video");
  }
  return info;
}

class VideoSource : public FrameSource {
 public:
  VideoSource(const std::string& path, const StreamInfo& info)
      : path_(path),
        info_(info),
        // Rotation metadata is ignored so every frame has the probed size.
        ffmpeg_({"ffmpeg", "-v", "error", "-noautorotate", "-i", "file:" + path, "-map", "0:v:0", "-f", "rawvideo",
                 "-pix_fmt", "rgba", "pipe:1"},
                ChildProcess::Pipe::read_stdout) {}

  bool next(Frame& frame) override {
    if (ended_) return false;
    frame.width = info_.width;
    frame.height = info_.height;
    frame.rgba.resize(static_cast<size_t>(info_.width) * info_.height * 4);
    if (ffmpeg_.read_exact(frame.rgba.data(), frame.rgba.size())) return true;
    ended_ = true;
    if (!ffmpeg_.finish()) {
      throw std::runtime_error("cannot decode video '" + path_ + "': " + ffmpeg_.last_error_line());
    }
    return false;
  }
  int default_frame_count() const override { return -1; }
  double frame_rate() const override { return info_.fps; }

 private:
  std::string path_;
  StreamInfo info_;
  ChildProcess ffmpeg_;
  bool ended_ = false;
};

}  // namespace

std::unique_ptr<FrameSource> open_video(const std::string& path) {
  const StreamInfo info = probe(path);
  return std::make_unique<VideoSource>(path, info);
}

}  // namespace hosting
