// Starting a program from an argument vector on POSIX systems, never through a shell, so the
// arguments reach it verbatim.
#pragma once

#include <sys/types.h>
#include <string>
#include <vector>

namespace hosting {

// The program's standard streams: a descriptor of ours, or -1 for the defaults (input from
// /dev/null, output and errors where ours go).
struct StandardStreams {
  int in = -1;
  int out = -1;
  int err = -1;
};

// Starts argv[0], looked up on PATH, with env as its environment (null: ours). The process id, or
// -1 when it cannot start.
pid_t spawn_program(const std::vector<std::string>& argv, const StandardStreams& streams, char* const* env = nullptr);

// Waits for the process to end; its wait status.
int wait_program(pid_t pid);

}  // namespace hosting
