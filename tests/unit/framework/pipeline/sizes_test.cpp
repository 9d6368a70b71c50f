#include "framework/pipeline/sizes.h"

#include <gtest/gtest.h>

#include <cmath>

namespace framework::pipeline {
namespace {

TEST(FieldSize, FollowsTheViewportAspectAt480WideWithin16To1920Rows) {
  struct Case {
    int w, h, fieldH;
  } cases[] = {{1920, 1080, 270}, {1080, 1920, 853}, {0, 0, 480},       {4000, 100, 16},
               {480, 1920, 1920}, {480, 1921, 1920}, {16, 16384, 1920}, {16384, 16, 16}};
  for (const Case& c : cases) {
    EXPECT_EQ(field_size(c.w, c.h), (Size{480, c.fieldH})) << c.w << " x " << c.h;
  }
}

TEST(RenderScale, OptionsAndAuto) {
  EXPECT_FLOAT_EQ(render_scale(1, 7680, 4320), 1.0f);
  EXPECT_FLOAT_EQ(render_scale(2, 1920, 1080), 0.75f);
  EXPECT_FLOAT_EQ(render_scale(3, 1920, 1080), 0.5f);
  // Auto: up to about 3840 x 2160 pixels at full size; a scale of 0.92 or more stays at 1.
  EXPECT_FLOAT_EQ(render_scale(0, 3840, 2160), 1.0f);
  EXPECT_FLOAT_EQ(render_scale(0, 4000, 2200), 1.0f);
  EXPECT_FLOAT_EQ(render_scale(0, 7680, 4320), 0.5f);
  EXPECT_FLOAT_EQ(render_scale(0, 0, 0), 1.0f);
}

TEST(ScaledSize, RoundsAndKeepsAtLeast16) {
  EXPECT_EQ(scaled_size(7680, 4320, render_scale(0, 7680, 4320)), (Size{3840, 2160}));
  EXPECT_EQ(scaled_size(1920, 1080, 0.5f), (Size{960, 540}));
  EXPECT_EQ(scaled_size(1921, 1081, 0.5f), (Size{961, 541}));  // 960.5 rounds up
  EXPECT_EQ(scaled_size(20, 8, 0.5f), (Size{16, 16}));
}

TEST(BigOutput, StrictlyAboveFourMillionPixels) {
  EXPECT_FALSE(big_output(4000, 1000));
  EXPECT_TRUE(big_output(4001, 1000));
  EXPECT_TRUE(big_output(3840, 2160));
}

TEST(PrepassSize, NeverBelow720RowsUnlessTheOutputIsAndWithinTheBudget) {
  const Size automatic{0, 0};
  struct Case {
    int w, h;
    Size expected;
  } cases[] = {
      {1280, 720, {1280, 720}},   // factor raised to 1
      {1920, 1080, {1280, 720}},  // factor 720 / 1080
      {3840, 2160, {1357, 763}},  // 1920 x 1080 over the budget, shrunk by 1 / sqrt(2)
      {640, 360, {640, 360}},
  };
  for (const Case& c : cases) {
    const float s = render_scale(0, c.w, c.h);
    EXPECT_EQ(prepass_size(c.h, s, scaled_size(c.w, c.h, s), 0.5f, 1036800.0, automatic), c.expected)
        << c.w << " x " << c.h;
  }
  // A tiny budget counts as 4096 pixels; a fixed size wins over everything.
  EXPECT_EQ(prepass_size(720, 1, {1280, 720}, 0.5f, 10, automatic), (Size{85, 48}));
  EXPECT_EQ(prepass_size(2160, 1, {3840, 2160}, 0.5f, 1036800.0, {40, 24}), (Size{40, 24}));
}

TEST(MemorySize, ScaledAndLimitedToFullHD) {
  EXPECT_EQ(memory_size(1920, 1080, 0.5f), (Size{960, 540}));
  EXPECT_EQ(memory_size(3840, 2160, 1.0f), (Size{1920, 1080}));
  EXPECT_EQ(memory_size(10, 10, 0.5f), (Size{8, 8}));
}

TEST(HistorySlot, NewestFirstAndTheOldestRepeats) {
  // Two frames kept, slot 1 written next: slot 0 is the newest.
  const int expected[4] = {0, 1, 1, 1};
  for (int i = 0; i < 4; ++i) EXPECT_EQ(history_slot(i, 1, 2), expected[i]) << i;
  const int four[4] = {2, 1, 0, 3};
  for (int i = 0; i < 4; ++i) EXPECT_EQ(history_slot(i, 3, 4), four[i]) << i;
  for (int i = 0; i < 4; ++i) EXPECT_EQ(history_slot(i, 0, 1), 0) << i;
}

TEST(FieldClock, StepsAreClampedAndAStandingClockCountsAs60Hz) {
  struct Case {
    double last, now;
    float dt;
  } cases[] = {
      {-1, 5, 1.0f / 60},      // first measurement
      {5, 5, 1.0f / 60},       // host time not advancing
      {6, 5, 1.0f / 60},       // going backwards
      {5, 6, 1.0f / 15},       // a one-second jump
      {5, 5.001, 1.0f / 240},  // 1 ms apart
      {5, 5.02, 0.02f},
      // Not-a-number on either side gives the default step, never a NaN one.
      {5, std::nan(""), 1.0f / 60},
      {std::nan(""), 5, 1.0f / 60},
  };
  for (const Case& c : cases) {
    FieldClock clock{c.last, 0.5f};
    advance_field_clock(clock, c.now);
    EXPECT_FLOAT_EQ(clock.fieldDt, c.dt) << c.last << " -> " << c.now;
    if (!std::isnan(c.now)) {
      EXPECT_EQ(clock.lastHostTime, c.now);
    }
  }
}

TEST(BeatClock, GainsOneBarPerWrapOfTheBarPhase) {
  BarCount bars;
  const float phases[] = {0.2f, 0.9f, 0.05f, 0.6f, 0.3f, 0.95f, 0.1f};
  const float expected[] = {0.2f, 0.9f, 1.05f, 1.6f, 1.3f, 1.95f, 2.1f};
  for (int i = 0; i < 7; ++i) EXPECT_FLOAT_EQ(count_beat_clock(bars, phases[i]), expected[i]) << i;
  // Passes before the main pass read the clock without counting.
  EXPECT_FLOAT_EQ(beat_clock(bars, 0.0f), 2.0f);
  EXPECT_FLOAT_EQ(bars.wholeBars, 2.0f);
}

}  // namespace
}  // namespace framework::pipeline
