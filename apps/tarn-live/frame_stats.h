// What the overlay line reports, averaged over half-second windows: frames drawn per second, the
// render thread's own time per frame (the plugin and the drawing, not the wait for the display)
// and new input frames per second.
#pragma once

#include <string>

namespace tarn_live {

struct FrameStats {
  // seconds: steady clock; work_ms: the render thread's time for this frame.
  void add(double seconds, double work_ms, bool new_input);
  std::string line() const;

  double render_fps = 0.0, work_ms = 0.0, inputFps = 0.0;
  // Since the start, for the summary at exit.
  long long frames = 0, inputs = 0;
  double total_work_ms = 0.0, first_seconds = -1.0, lastSeconds = 0.0;

 private:
  double window_start_ = -1.0, windowWorkMs_ = 0.0;
  int window_frames_ = 0, window_inputs_ = 0;
};

}  // namespace tarn_live
