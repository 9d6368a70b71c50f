// The process's resident memory and thread count, as the kernel reports them in /proc/self/status.
#pragma once

#include <cstdio>
#include <cstring>

namespace soak {

struct ProcessFigures {
  double rssMb = 0;
  int threads = 0;
};

inline ProcessFigures process_figures() {
  ProcessFigures f;
  FILE* status = std::fopen("/proc/self/status", "r");
  if (!status) return f;
  char line[256];
  while (std::fgets(line, sizeof line, status)) {
    long kb = 0;
    if (std::sscanf(line, "VmRSS: %ld kB", &kb) == 1) f.rssMb = kb / 1024.0;
    std::sscanf(line, "Threads: %d", &f.threads);
  }
  std::fclose(status);
  return f;
}

// Prints the row of `step` (a frame or a cycle) and hands back its figures.
inline ProcessFigures report_figures(int step) {
  const ProcessFigures now = process_figures();
  std::printf("  %6d %10.1f %8d\n", step, now.rssMb, now.threads);
  std::fflush(stdout);
  return now;
}

}  // namespace soak
