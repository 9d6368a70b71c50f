// Whether the performance log is on for the whole process and which folder it writes to. Read
// again at most every three seconds and shared by every instance, all on the host's GL thread, so
// switching the log costs no restart and an idle log costs one comparison.
#pragma once

#include <functional>
#include <string>
#include <vector>

namespace framework::perf {

// Seconds between looks at the switches.
constexpr double kCheckInterval = 3.0;

struct PerfSwitches {
  bool on = false;
  std::string folder;    // ends in a path separator; empty when there is none to write to
  double nextCheck = 0;  // steady seconds
};

// Where the switches are read: whether FX_PERF exists, and the documents folders (each ending in
// a path separator) searched for a "perf_on" file or folder.
struct PerfSources {
  std::function<bool()> variableSet;
  std::function<std::vector<std::string>()> folders;
};

// Reads the switches again when their check is due, or when it lies more than 10 s ahead (the
// clock went back). The first folder holding "perf_on" switches the log on and takes it; FX_PERF
// alone writes to the first folder.
void refresh_switches(PerfSwitches& switches, double now, const PerfSources& sources);

// The process's switches, and FX_PERF with the user's documents folders.
PerfSwitches& process_switches();
const PerfSources& process_sources();

}  // namespace framework::perf
