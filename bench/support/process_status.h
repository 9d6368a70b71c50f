// The process's resident memory, its peak and its threads, as the kernel reports them in
// /proc/self/status.
#pragma once

#include <cstdio>

namespace bench {

struct ProcessStatus {
  long rssKb = -1;   // VmRSS
  long peakKb = -1;  // VmHWM
  int threads = 0;
};

inline ProcessStatus process_status() {
  ProcessStatus s;
  FILE* status = std::fopen("/proc/self/status", "r");
  if (!status) return s;
  char line[256];
  while (std::fgets(line, sizeof line, status)) {
    std::sscanf(line, "VmRSS: %ld kB", &s.rssKb);
    std::sscanf(line, "VmHWM: %ld kB", &s.peakKb);
    std::sscanf(line, "Threads: %d", &s.threads);
  }
  std::fclose(status);
  return s;
}

// Makes VmHWM start again from the current resident size; false where the kernel does not allow it.
inline bool reset_peak() {
  FILE* clear = std::fopen("/proc/self/clear_refs", "w");
  if (!clear) return false;
  const bool written = std::fputs("5", clear) >= 0;
  return std::fclose(clear) == 0 && written;
}

}  // namespace bench
