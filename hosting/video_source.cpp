/*
 * Opens a video file or V4L2 camera by first running ffprobe for the first video stream's size and
 * rate, then starting ffmpeg to decode that stream to raw RGBA on its standard output. VideoSource
 * reads one width*height*4 block per frame from that pipe, so the probed size must hold for every
 * frame. open_video and open_camera probe, check the size, and only then construct it.
 */
#include "hosting/video_source.h"

#include <cstdlib>
#include <filesystem>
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

// "30000/1001" gives about 29.97, "25" gives 25, and a zero or missing denominator such as "0/0"
// gives 0.
double parse_rate(const std::string& text) {
  const size_t slash = text.find('/');
  const double num = std::atof(text.substr(0, slash).c_str());
  const double den = slash == std::string::npos ? 1.0 : std::atof(text.substr(slash + 1).c_str());
  return den > 0.0 ? num / den : 0.0;
}

// input: the ffmpeg arguments naming the input ("-f", "v4l2", "-i", device or "-i", "file:" path).
// Answers false with ffprobe's last error line when it finds no video stream.
bool probe(const std::vector<std::string>& input, StreamInfo* info, std::string* error) {
  std::vector<std::string> argv = {"ffprobe",
                                   "-v",
                                   "error",
                                   "-select_streams",
                                   "v:0",
                                   "-show_entries",
                                   "stream=width,height,avg_frame_rate",
                                   "-of",
                                   "default=noprint_wrappers=1"};
  argv.insert(argv.end(), input.begin(), input.end());
  ChildProcess ffprobe(argv, ChildProcess::Pipe::read_stdout);
  std::istringstream lines(ffprobe.read_all());
  // The default writer without wrappers prints one key=value line per entry, e.g. "width=1920";
  // other lines are skipped.
  for (std::string line; std::getline(lines, line);) {
    const size_t eq = line.find('=');
    if (eq == std::string::npos) continue;
    const std::string key = line.substr(0, eq), value = line.substr(eq + 1);
    if (key == "width") info->width = std::atoi(value.c_str());
    if (key == "height") info->height = std::atoi(value.c_str());
    if (key == "avg_frame_rate") info->fps = parse_rate(value);
  }
  // Success needs both a clean ffprobe exit and a positive size; the error line is handed back
  // either way.
  const bool ok = ffprobe.finish() && info->width > 0 && info->height > 0;
  *error = ffprobe.last_error_line();
  return ok;
}

class VideoSource : public FrameSource {
 public:
  VideoSource(const std::string& name, const std::vector<std::string>& input, const StreamInfo& info)
      : name_(name), info_(info), ffmpeg_(decoder_arguments(input), ChildProcess::Pipe::read_stdout) {}

  bool next(Frame& frame) override {
    // Once the stream has ended, later calls answer false without touching the finished process.
    if (ended_) return false;
    frame.width = info_.width;
    frame.height = info_.height;
    // One frame is width*height*4 bytes: 1920x1080 gives 8294400.
    frame.rgba.resize(static_cast<size_t>(info_.width) * info_.height * 4);
    if (ffmpeg_.read_exact(frame.rgba.data(), frame.rgba.size())) return true;
    ended_ = true;
    // A short read means end of stream or failure; the exit status tells which, and only a failed
    // decode throws.
    if (!ffmpeg_.finish()) {
      throw std::runtime_error("cannot decode video '" + name_ + "': " + ffmpeg_.last_error_line());
    }
    return false;
  }
  // -1: the number of frames is not known ahead.
  int default_frame_count() const override { return -1; }
  double frame_rate() const override { return info_.fps; }

 private:
  static std::vector<std::string> decoder_arguments(const std::vector<std::string>& input) {
    // Rotation metadata is ignored so every frame has the probed size.
    std::vector<std::string> argv = {"ffmpeg", "-v", "error", "-noautorotate"};
    argv.insert(argv.end(), input.begin(), input.end());
    // 0:v:0 picks the same first video stream the probe measured.
    argv.insert(argv.end(), {"-map", "0:v:0", "-f", "rawvideo", "-pix_fmt", "rgba", "pipe:1"});
    return argv;
  }

  std::string name_;
  StreamInfo info_;
  ChildProcess ffmpeg_;
  bool ended_ = false;
};

}  // namespace

std::unique_ptr<FrameSource> open_video(const std::string& path, bool loop) {
  // "file:" keeps names that start with "-" or contain ":" from being read as options or protocols.
  const std::vector<std::string> input = {"-i", "file:" + path};
  StreamInfo info;
  std::string error;
  // The probe runs on the plain input, without the loop option.
  if (!probe(input, &info, &error)) {
    throw std::runtime_error("cannot read input '" + path + "': not an image, image folder or video");
  }
  check_frame_size(path, info.width, info.height);
  if (!loop) return std::make_unique<VideoSource>(path, input, info);
  // -stream_loop is an input option, so it goes before -i.
  std::vector<std::string> looping = {"-stream_loop", "-1"};
  looping.insert(looping.end(), input.begin(), input.end());
  return std::make_unique<VideoSource>(path, looping, info);
}

std::unique_ptr<FrameSource> open_camera(const std::string& device) {
  std::error_code ignored;
  // Checked first so a missing device gets its own message instead of ffprobe's.
  if (!std::filesystem::exists(device, ignored)) throw std::runtime_error("no camera at '" + device + "'");
  const std::vector<std::string> input = {"-f", "v4l2", "-i", device};
  StreamInfo info;
  std::string error;
  if (!probe(input, &info, &error)) {
    // ffprobe's error line is searched for "busy" to tell an occupied device from other failures.
    if (error.find("busy") != std::string::npos) {
      throw std::runtime_error("camera '" + device + "' is busy: another program is using it");
    }
    throw std::runtime_error("cannot open camera '" + device + "'" + (error.empty() ? "" : ": " + error));
  }
  check_frame_size(device, info.width, info.height);
  return std::make_unique<VideoSource>(device, input, info);
}

}  // namespace hosting
