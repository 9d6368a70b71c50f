/*
 * Formats one perf.log line from the local time, the plugin name and the window's figures.
 * snprintf first measures the length, then prints into a buffer of exactly that size plus the
 * terminator.
 */
#include "framework/perf/perf_line.h"

#include <cstdio>
#include <vector>

namespace framework::perf {

std::string format_perf_line(const std::tm& local, std::string_view pluginName, const PerfFigures& f) {
  char when[64] = "";
  // strftime returns 0 when the text does not fit and leaves the buffer's contents unspecified, so
  // the time is emptied.
  if (std::strftime(when, sizeof when, "%Y-%m-%d %H:%M:%S", &local) == 0) when[0] = '\0';
  const std::string name(pluginName);
  const char* const format =
      "%s  %-16s  %5dx%-5d scale %3.0f%%  %5.1f fps  gpu %6.2f ms (max %6.2f)  cpu %5.2f ms (max %5.2f)\n";
  const auto print = [&](char* out, size_t size) {
    return std::snprintf(out, size, format, when, name.c_str(), f.width, f.height, f.scale * 100.0, f.fps, f.gpuAverage,
                         f.gpuMax, f.cpuAverage, f.cpuMax);
  };
  // Figures are unbounded (a stalled frame can take seconds), so the length is measured first.
  const int length = print(nullptr, 0);
  if (length <= 0) return {};
  std::vector<char> text(static_cast<size_t>(length) + 1);
  print(text.data(), text.size());
  return std::string(text.data(), static_cast<size_t>(length));
}

}  // namespace framework::perf
