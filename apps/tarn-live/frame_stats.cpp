/*
 * Keeps two kinds of figures: totals since the first sample, and rates over half-second windows.
 * add updates both; line formats the latest window's rates, which stay 0 until the first window
 * closes.
 */
#include "apps/tarn-live/frame_stats.h"

#include <cstdio>

namespace tarn_live {

namespace {

constexpr double kWindowSeconds = 0.5;

}  // namespace

void FrameStats::add(double seconds, double frame_work_ms, bool new_input) {
  if (firstSeconds < 0.0) firstSeconds = seconds;
  lastSeconds = seconds;
  ++frames;
  inputs += new_input ? 1 : 0;
  totalWorkMs += frame_work_ms;
  // A window counts the frames finished after its start.
  if (windowStart_ < 0.0) {
    windowStart_ = seconds;
    return;
  }
  ++windowFrames_;
  windowInputs_ += new_input ? 1 : 0;
  windowWorkMs_ += frame_work_ms;
  const double span = seconds - windowStart_;
  if (span < kWindowSeconds) return;
  renderFps = windowFrames_ / span;
  inputFps = windowInputs_ / span;
  workMs = windowWorkMs_ / windowFrames_;
  windowStart_ = seconds;
  windowFrames_ = windowInputs_ = 0;
  windowWorkMs_ = 0.0;
}

std::string FrameStats::line() const {
  char text[128];
  std::snprintf(text, sizeof text, "%.1f fps   render thread %.2f ms/frame   input %.1f fps", renderFps, workMs,
                inputFps);
  return text;
}

}  // namespace tarn_live
