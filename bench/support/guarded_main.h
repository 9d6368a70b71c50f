// A benchmark's main: its body run with any exception turned into one line on standard error.
#pragma once

#include <cstdio>
#include <exception>

namespace bench {

// run() returns the exit status; an exception gives "program: what" and status 1.
template <class Run>
int guarded_main(const char* program, Run run) {
  try {
    return run();
  } catch (const std::exception& e) {
    std::fprintf(stderr, "%s: %s\n", program, e.what());
    return 1;
  }
}

}  // namespace bench
