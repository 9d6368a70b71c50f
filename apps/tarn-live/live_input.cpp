#include "apps/tarn-live/live_input.h"

#include <algorithm>
#include <chrono>
#include <filesystem>
#include <stdexcept>
#include <vector>

#include "hosting/video_source.h"

namespace tarn_live {

namespace {

using Clock = std::chrono::steady_clock;

std::string first_camera() {
  std::vector<std::string> devices;
  std::error_code error;
  for (const auto& entry : std::filesystem::directory_iterator("/dev", error)) {
    const std::string name = entry.path().filename().string();
    if (name.rfind("video", 0) == 0) devices.push_back(entry.path().string());
  }
  if (devices.empty()) throw std::runtime_error("no camera found (no /dev/video* device): give --input FILE");
  // /dev/video2 before /dev/video10.
  std::sort(devices.begin(), devices.end(), [](const std::string& a, const std::string& b) {
    return a.size() != b.size() ? a.size() < b.size() : a < b;
  });
  return devices.front();
}

bool is_camera(const std::string& name) { return name.rfind("/dev/", 0) == 0; }

}  // namespace

LiveInput::LiveInput(const std::string& name) : name_(name.empty() ? first_camera() : name) {
  camera_ = is_camera(name_);
  source_ = camera_ ? hosting::open_camera(name_) : hosting::open_input(name_, true);
  if (source_->frame_rate() > 0.0) fps_ = source_->frame_rate();
  if (!source_->next(first_)) throw std::runtime_error("the input '" + name_ + "' has no frames");
  hosting::premultiply(first_);
  // A still image has nothing more to decode.
  if (camera_ || source_->default_frame_count() != 1) thread_ = std::thread(&LiveInput::decode, this);
}

LiveInput::~LiveInput() {
  {
    std::lock_guard<std::mutex> hold(lock_);
    stop_ = true;
  }
  wake_.notify_all();
  // A camera read returns with its next frame; a file read at once.
  if (thread_.joinable()) thread_.join();
}

bool LiveInput::take(hosting::Frame* frame) {
  std::lock_guard<std::mutex> hold(lock_);
  if (!fresh_) return false;
  std::swap(*frame, newest_);
  fresh_ = false;
  return true;
}

std::string LiveInput::take_error() {
  std::lock_guard<std::mutex> hold(lock_);
  std::string error;
  std::swap(error, error_);
  return error;
}

void LiveInput::decode() {
  // Files play at their own rate; a camera delivers at its own pace.
  const Clock::duration period = std::chrono::duration_cast<Clock::duration>(std::chrono::duration<double>(1.0 / fps_));
  Clock::time_point due = Clock::now() + period;
  hosting::Frame frame;
  try {
    for (;;) {
      if (!source_->next(frame)) {
        if (camera_) throw std::runtime_error("camera '" + name_ + "' stopped sending frames");
        // A video loops by itself; a folder is opened again.
        source_.reset();
        source_ = hosting::open_input(name_, true);
        if (!source_->next(frame)) throw std::runtime_error("the input '" + name_ + "' has no frames");
      }
      hosting::premultiply(frame);
      std::unique_lock<std::mutex> hold(lock_);
      if (!camera_) {
        wake_.wait_until(hold, due, [this] { return stop_; });
        // A decoder slower than the file's rate starts afresh instead of hurrying to catch up.
        due = std::max(due + period, Clock::now());
      }
      if (stop_) return;
      std::swap(newest_, frame);
      fresh_ = true;
    }
  } catch (const std::exception& failure) {
    std::lock_guard<std::mutex> hold(lock_);
    error_ = failure.what();
  }
}

}  // namespace tarn_live
