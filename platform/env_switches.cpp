/*
 * Answers each switch from the environment, caching all but perf_log in a function-local static on
 * the first call, so later changes to the environment are not seen; perf_log reads its variable at
 * every call.
 */
#include "platform/env_switches.h"

#include "platform/platform.h"

namespace platform {

const std::optional<std::string>& tracks_log_path() {
  static const std::optional<std::string> path = env("FX_TRACKS");
  return path;
}

bool face_sync() {
  static const bool set = env("FX_FACE_SYNC").has_value();
  return set;
}

const std::optional<std::string>& detector_kernels() {
  static const std::optional<std::string> name = env("TV_DETECTOR_KERNELS");
  return name;
}

bool pass_times() {
  static const bool set = env("FX_PASS_TIMES").has_value();
  return set;
}

bool perf_log() { return env("FX_PERF").has_value(); }

bool demo_clock() {
  static const bool set = env("FX_DEMO_CLOCK").has_value();
  return set;
}

}  // namespace platform
