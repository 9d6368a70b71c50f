// One line of perf.log: when, which plugin, the output size and scale, and a window's frame rate
// and GPU and CPU frame times.
#pragma once

#include <ctime>
#include <string>
#include <string_view>

namespace framework::perf {

struct PerfFigures {
  int width = 0, height = 0;
  float scale = 1;
  double fps = 0;
  double gpuAverage = -1;  // -1 when no GPU time came back in the window
  double gpuMax = 0;
  double cpuAverage = 0, cpuMax = 0;
};

// The line, newline included; local is the broken-down local time of writing.
std::string format_perf_line(const std::tm& local, std::string_view pluginName, const PerfFigures& figures);

}  // namespace framework::perf
