/*
 * Drives one instance's performance log from its frames. Begin refreshes the CPU-side log and
 * stamps the GPU begin timestamp only when this frame is measured; end stamps the GPU end and
 * closes the CPU frame. The short overloads supply the steady clock, the process-wide switches and
 * sources, and the stored plugin name.
 */
#include "framework/perf/frame_perf.h"

#include "platform/platform.h"

namespace framework::perf {

namespace {

std::string& plugin_name() {
  static std::string name;
  return name;
}

// steady_clock_ns counts nanoseconds, so multiplying by 1e-9 gives the seconds the log's windows
// use.
double steady_seconds() { return static_cast<double>(platform::steady_clock_ns()) * 1e-9; }

}  // namespace

void frame_perf_begin(FramePerf& perf, double now, PerfSwitches& switches, const PerfSources& sources) {
  if (begin_log_frame(perf.log, now, switches, sources)) stamp_frame_begin(perf.ring, perf.log.window);
}

void frame_perf_end(FramePerf& perf, double now, const LogOutput& output) {
  if (!perf.log.on) return;
  stamp_frame_end(perf.ring);
  end_log_frame(perf.log, now, output);
}

void release_frame_perf(FramePerf& perf) { release_timestamps(perf.ring); }

void frame_perf_begin(FramePerf& perf) {
  frame_perf_begin(perf, steady_seconds(), process_switches(), process_sources());
}

void frame_perf_end(FramePerf& perf, int width, int height, float scale) {
  if (!perf.log.on) return;
  frame_perf_end(perf, steady_seconds(), {plugin_name(), width, height, scale});
}

void set_log_plugin_name(std::string_view name) { plugin_name().assign(name.data(), name.size()); }

}  // namespace framework::perf
