// One instance's performance log: it looks at the switches every three seconds and, while on,
// sums its frames' CPU and GPU times over five-second windows, writing one line to the log folder's
// "perf.log" at the end of each window.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

#include "framework/perf/perf_switches.h"

namespace framework::perf {

constexpr double kWindowSeconds = 5.0;

struct PerfWindow {
  double start = 0, end = 0;  // steady seconds
  int32_t frames = 0;
  double cpuSum = 0, cpuMax = 0;  // ms
  int32_t gpuSamples = 0;
  double gpuSum = 0, gpuMax = 0;  // ms
};

struct PerfLog {
  bool on = false;
  double nextCheck = 0;  // steady seconds
  std::string folder;
  PerfWindow window;
  double frameStart = 0;
};

// What the window's line says about the output.
struct LogOutput {
  std::string_view pluginName;
  int width = 0, height = 0;
  float scale = 1;
};

// Start of a frame at steady time now: refreshes the process's switches when this instance's
// check is due, restarts the window when the log comes on, and notes the frame's start. Answers
// whether this frame is measured.
bool begin_log_frame(PerfLog& log, double now, PerfSwitches& switches, const PerfSources& sources);

void add_gpu_sample(PerfWindow& window, double ms);

// End of a measured frame: counts its CPU time and, once the window is over, appends its line to
// the log folder's "perf.log" (never creating the folder; a line that cannot be written is
// dropped) and starts the next window.
void end_log_frame(PerfLog& log, double now, const LogOutput& output);

}  // namespace framework::perf
