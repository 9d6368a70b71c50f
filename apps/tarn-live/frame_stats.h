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

  double renderFps = 0.0, workMs = 0.0, inputFps = 0.0;
  // Since the start, for the summary at exit.
  long long frames = 0, inputs = 0;
  double totalWorkMs = 0.0, firstSeconds = -1.0, lastSeconds = 0.0;

 private:
  double windowStart_ = -1.0, windowWorkMs_ = 0.0;
  int windowFrames_ = 0, windowInputs_ = 0;
};

}  // namespace tarn_live
