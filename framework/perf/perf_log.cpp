/*
 * Keeps one instance's CPU-side performance window. begin_log_frame looks at the process switches
 * when this log's check is due and notes the frame's start. end_log_frame adds the frame's CPU
 * time and, once the five-second window has passed, writes one line and starts a new window. GPU
 * samples arrive separately through add_gpu_sample.
 */
#include "framework/perf/perf_log.h"

#include <algorithm>
#include <cstdio>
#include <ctime>

#include "framework/perf/perf_line.h"
#include "platform/platform.h"

namespace framework::perf {

namespace {

void restart_window(PerfWindow& window, double now) {
  window = PerfWindow{};
  window.start = now;
  window.end = now + kWindowSeconds;
}

PerfFigures window_figures(const PerfWindow& w, double now, const LogOutput& output) {
  PerfFigures f;
  f.width = output.width;
  f.height = output.height;
  f.scale = output.scale;
  // Elapsed time is floored at 1 ms so a window ended at its start cannot divide by zero; for
  // example, 300 frames over 5 s gives 60 fps.
  f.fps = w.frames / std::max(0.001, now - w.start);
  f.gpuAverage = w.gpuSamples > 0 ? w.gpuSum / w.gpuSamples : -1.0;
  f.gpuMax = w.gpuMax;
  f.cpuAverage = w.cpuSum / std::max(1, w.frames);
  f.cpuMax = w.cpuMax;
  return f;
}

void append_line(const std::string& folder, const std::string& line) {
  // Without a folder the path would fall back to the host's working directory.
  if (folder.empty()) return;
  FILE* file = platform::open_file(folder + "perf.log", "a");
  if (!file) return;
  std::fwrite(line.data(), 1, line.size(), file);
  std::fclose(file);
}

}  // namespace

bool begin_log_frame(PerfLog& log, double now, PerfSwitches& switches, const PerfSources& sources) {
  if (now >= log.nextCheck) {
    log.nextCheck = now + kCheckInterval;
    refresh_switches(switches, now, sources);
    log.folder = switches.folder;
    if (!switches.on) {
      log.on = false;
      return false;
    }
    // Coming on restarts the window, so the first line does not count time from before the log was
    // on.
    if (!log.on) restart_window(log.window, now);
    log.on = true;
  } else if (!log.on) {
    return false;
  }
  log.frameStart = now;
  return true;
}

void add_gpu_sample(PerfWindow& window, double ms) {
  window.gpuSum += ms;
  window.gpuMax = std::max(window.gpuMax, ms);
  ++window.gpuSamples;
}

void end_log_frame(PerfLog& log, double now, const LogOutput& output) {
  if (!log.on) return;
  PerfWindow& w = log.window;
  const double cpu = (now - log.frameStart) * 1000.0;
  ++w.frames;
  w.cpuSum += cpu;
  w.cpuMax = std::max(w.cpuMax, cpu);
  if (now < w.end) return;

  const std::time_t wall = static_cast<std::time_t>(platform::system_clock_ns() / 1000000000);
  append_line(log.folder,
              format_perf_line(platform::local_time(wall), output.pluginName, window_figures(w, now, output)));
  restart_window(w, now);
}

}  // namespace framework::perf
