// The performance log as one instance's frames drive it: the CPU-side window of perf_log and the
// GPU timestamps around the frame.
#pragma once

#include <string>
#include <string_view>

#include "framework/perf/gpu_timestamps.h"
#include "framework/perf/perf_log.h"

namespace framework::perf {

struct FramePerf {
  PerfLog log;
  TimestampRing ring;
};

// Right after the frame reads the viewport; now is in steady seconds.
void frame_perf_begin(FramePerf& perf, double now, PerfSwitches& switches, const PerfSources& sources);
// The frame's last step.
void frame_perf_end(FramePerf& perf, double now, const LogOutput& output);
// With the GL objects: the queries go, the window and counters stay.
void release_frame_perf(FramePerf& perf);

// The same steps on the process's clock and switches, as the plugin's frames call them.
void frame_perf_begin(FramePerf& perf);
void frame_perf_end(FramePerf& perf, int width, int height, float scale);

// The plugin name written into each line; the plugin sets it once from its information record.
void set_log_plugin_name(std::string_view name);

}  // namespace framework::perf
