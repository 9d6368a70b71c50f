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

}  // namespace soak
