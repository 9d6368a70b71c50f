#include "apps/tarn-live/frame_stats.h"

#include <cstdio>

namespace tarn_live {

namespace {

constexpr double kWindowSeconds = 0.5;

}  // namespace

void FrameStats::add(double seconds, double frame_work_ms, bool new_input) {
  if (first_seconds < 0.0) first_seconds = seconds;
  lastSeconds = seconds;
  ++frames;
  inputs += new_input ? 1 : 0;
  total_work_ms += frame_work_ms;
  // A window counts the frames finished after its start.
  if (window_start_ < 0.0) {
    window_start_ = seconds;
    return;
  }
  ++window_frames_;
  window_inputs_ += new_input ? 1 : 0;
  windowWorkMs_ += frame_work_ms;
  const double span = seconds - window_start_;
  if (span < kWindowSeconds) return;
  render_fps = window_frames_ / span;
  inputFps = window_inputs_ / span;
  work_ms = windowWorkMs_ / window_frames_;
  window_start_ = seconds;
  window_frames_ = window_inputs_ = 0;
  windowWorkMs_ = 0.0;
}

std::string FrameStats::line() const {
  char text[128];
  std::snprintf(text, sizeof text, "%.1f fps   render thread %.2f ms/frame   input %.1f fps", render_fps, work_ms,
                inputFps);
  return text;
}

}  // namespace tarn_live
