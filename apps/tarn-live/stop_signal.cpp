/*
 * A handler sets a flag and restores the default action, so a repeat of the same signal ends the
 * process.
 */
#include "apps/tarn-live/stop_signal.h"

#include <csignal>

namespace tarn_live {

namespace {

volatile std::sig_atomic_t stop = 0;

void on_stop_signal(int signal) {
  stop = 1;
  std::signal(signal, SIG_DFL);
}

}  // namespace

void catch_stop_signals() {
  std::signal(SIGINT, on_stop_signal);
  std::signal(SIGTERM, on_stop_signal);
}

bool stop_signalled() { return stop != 0; }

}  // namespace tarn_live
