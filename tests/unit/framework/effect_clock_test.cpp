/*
 * These tests check the effect clock. In System mode, time is seconds since the start nanosecond
 * count, and the step is the plain difference from the last time. In Host mode, the host's seconds
 * wrap every 4096 s, a step is capped at 0.25 s, and a backward step gives 0. The process-wide
 * mode is read from FX_DEMO_CLOCK once and does not change afterwards.
 */
#include "framework/effect_clock.h"

#include <gtest/gtest.h>

#include <cstdlib>

namespace {

using framework::ClockMode;

TEST(EffectClock, SystemModeCountsSecondsSinceConstructionAndStepsUnclamped) {
  // The clock starts at 5e9 ns. Advancing to 7.5e9 ns gives (7.5e9 - 5e9) / 1e9 = 2.5 s.
  framework::EffectClock clock = framework::start_effect_clock(5'000'000'000);
  framework::advance_effect_clock(clock, ClockMode::System, 7'500'000'000, 1000.0);
  EXPECT_FLOAT_EQ(clock.time, 2.5f);
  EXPECT_FLOAT_EQ(clock.deltaTime, 2.5f);  // the last time starts at 0
  framework::advance_effect_clock(clock, ClockMode::System, 17'500'000'000, 0.0);
  EXPECT_FLOAT_EQ(clock.time, 12.5f);
  EXPECT_FLOAT_EQ(clock.deltaTime, 10.0f);
  // Going back by half a second gives a negative step. System mode does not clamp it.
  framework::advance_effect_clock(clock, ClockMode::System, 17'000'000'000, 0.0);
  EXPECT_FLOAT_EQ(clock.deltaTime, -0.5f);
}

// At 4096.1 the time wraps to 0.1, which is below the previous 4095.9, so the step counts as
// backwards and is 0.
TEST(EffectClock, HostModeWrapsEvery4096SecondsCapsStepsAndGivesZeroForBackwards) {
  const struct {
    double hostTime;
    float time, deltaTime;
  } steps[] = {
      {0.0, 0.0f, 0.0f},                               // a host that never set the time
      {4097.5, 1.5f, 0.25f},                           // wrapped; a step above 0.25 s counts as 0.25
      {1.6, 1.6f, 0.1f},                               // a small step passes unchanged
      {2.6, 2.6f, 0.25f},                              // one second
      {2.0, 2.0f, 0.0f},                               // backwards
      {4095.9, 4095.9f, 0.25f}, {4096.1, 0.1f, 0.0f},  // the wrap itself
      {2.25, 2.25f, 0.25f},     {2.5, 2.5f, 0.25f},    // exactly 0.25
  };
  framework::EffectClock clock = framework::start_effect_clock(123);
  for (const auto& s : steps) {
    // In Host mode the nanosecond argument is held fixed and ignored. Only hostTime drives the
    // time.
    framework::advance_effect_clock(clock, ClockMode::Host, 999'000'000'000, s.hostTime);
    EXPECT_NEAR(clock.time, s.time, 1e-3) << "host time " << s.hostTime;
    EXPECT_NEAR(clock.deltaTime, s.deltaTime, 1e-4) << "host time " << s.hostTime;
  }
}

TEST(EffectClock, ProcessModeFollowsTheEnvironmentAndNeverChanges) {
  const bool demo = std::getenv("FX_DEMO_CLOCK") != nullptr;
  const ClockMode first = framework::process_clock_mode();
  EXPECT_EQ(first, demo ? ClockMode::Host : ClockMode::System);
  if (demo) {
    unsetenv("FX_DEMO_CLOCK");
  } else {
    setenv("FX_DEMO_CLOCK", "", 1);  // an empty value counts as set
  }
  // The mode stays as first read, even though the variable has been flipped.
  EXPECT_EQ(framework::process_clock_mode(), first);
  // Restores the variable so later tests see the original environment.
  if (demo) {
    setenv("FX_DEMO_CLOCK", "1", 1);
  } else {
    unsetenv("FX_DEMO_CLOCK");
  }
}

}  // namespace
