/*
 * Decides whether the performance log is on and which folder it writes to. It reads the variable
 * and looks for a perf_on marker, file or directory, in each documents folder, at most once per
 * check interval. The first folder that holds a marker wins.
 */
#include "framework/perf/perf_switches.h"

#include "platform/env_switches.h"
#include "platform/platform.h"

namespace framework::perf {

namespace {

bool marker_exists(const std::string& folder) {
  const std::string path = folder + "perf_on";
  return platform::file_stamp(path).has_value() || platform::is_directory(path);
}

}  // namespace

void refresh_switches(PerfSwitches& s, double now, const PerfSources& sources) {
  // The look is skipped until due, unless nextCheck lies more than 10 s ahead, which only a clock
  // that went back can leave.
  if (now < s.nextCheck && s.nextCheck <= now + 10.0) return;
  s.nextCheck = now + kCheckInterval;
  s.on = sources.variableSet();
  s.folder.clear();
  const std::vector<std::string> folders = sources.folders();
  for (const std::string& folder : folders) {
    if (marker_exists(folder)) {
      s.on = true;
      s.folder = folder;
      return;
    }
  }
  if (s.on && !folders.empty()) s.folder = folders.front();
}

PerfSwitches& process_switches() {
  static PerfSwitches switches;
  return switches;
}

const PerfSources& process_sources() {
  static const PerfSources sources{[] { return platform::perf_log(); }, [] { return platform::documents_folders(); }};
  return sources;
}

}  // namespace framework::perf
