// Each switch reads its own variable, an empty value counting as set, and all but FX_PERF keep what
// they read first for the life of the process.
#include "platform/env_switches.h"

#include <gtest/gtest.h>

#include <cstdlib>

namespace {

using Reading = std::optional<std::string>;

Reading flag(bool set) { return set ? Reading("set") : std::nullopt; }

struct Switch {
  const char* variable;
  const char* value;  // null: unset
  Reading (*read)();
  Reading reading;
  bool readOnce;
};

TEST(EnvSwitches, EachReadsItsVariableAndKeepsItUnlessReadAtEveryCall) {
  const Switch switches[] = {
      {"FX_TRACKS", "tracks.tsv", [] { return platform::tracks_log_path(); }, "tracks.tsv", true},
      {"TV_DETECTOR_KERNELS", "sse", [] { return platform::detector_kernels(); }, "sse", true},
      {"FX_FACE_SYNC", "", [] { return flag(platform::face_sync()); }, "set", true},
      {"FX_PASS_TIMES", "1", [] { return flag(platform::pass_times()); }, "set", true},
      {"FX_DEMO_CLOCK", nullptr, [] { return flag(platform::demo_clock()); }, std::nullopt, true},
      {"FX_PERF", "1", [] { return flag(platform::perf_log()); }, "set", false},
  };
  for (const Switch& s : switches) {
    if (s.value) {
      setenv(s.variable, s.value, 1);
    } else {
      unsetenv(s.variable);
    }
  }
  for (const Switch& s : switches) EXPECT_EQ(s.read(), s.reading) << s.variable;

  // Every variable turned the other way round.
  for (const Switch& s : switches) {
    if (s.value) {
      unsetenv(s.variable);
    } else {
      setenv(s.variable, "1", 1);
    }
  }
  for (const Switch& s : switches) {
    const Reading turned = s.value ? std::nullopt : flag(true);
    EXPECT_EQ(s.read(), s.readOnce ? s.reading : turned) << s.variable;
  }
  for (const Switch& s : switches) unsetenv(s.variable);
}

}  // namespace
