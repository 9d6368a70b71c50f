/*
 * Derives the pipeline's sizes and clocks from viewport sizes and host times, with no GL calls.
 * Working sizes come from the viewport and render scale, limit_pixels caps the prepass and memory
 * sizes, and FieldClock and BarCount carry state the caller keeps between frames.
 */
#include "framework/pipeline/sizes.h"

#include <algorithm>
#include <cmath>

#include "platform/rounding.h"

namespace framework::pipeline {

using platform::rnd;

Size field_size(int viewportWidth, int viewportHeight) {
  // Sides of zero or below count as 1, so the division never sees zero.
  const double w = std::max(1, viewportWidth);
  const double h = std::max(1, viewportHeight);
  // Example: 1920 x 1080 gives 480 x 270; 100 x 1000 asks for 4800 rows and gets 1920.
  return {kFieldWidth, std::clamp(rnd(kFieldWidth * h / w), 16, kFieldMaxHeight)};
}

float render_scale(int option, int width, int height) {
  switch (option) {
    case 1: return 1.0f;
    case 2: return 0.75f;
    case 3: return 0.5f;
    default: {
      const float area = static_cast<float>(width) * static_cast<float>(height);
      if (area > 1.0f) {
        // Example: 7680 x 4320 gives 0.5; 4096 x 2160 gives about 0.97, which is not below 0.92,
        // so it draws at full scale.
        const float s = std::sqrt(8294400.0f / area);
        if (s < 0.92f) return s;
      }
      return 1.0f;
    }
  }
}

Size scaled_size(int width, int height, float scale) {
  return {std::max(16, rnd(static_cast<float>(width) * scale)), std::max(16, rnd(static_cast<float>(height) * scale))};
}

bool big_output(int scaledWidth, int scaledHeight) {
  // Widened against int overflow; 2560 x 1600 is 4096000 pixels, so it counts as big.
  return static_cast<long long>(scaledWidth) * scaledHeight > 4000000;
}

namespace {

// Shrinks a size to at most `pixels`, keeping its aspect; fractions dropped, each side at least 8.
Size limit_pixels(Size size, double pixels) {
  const double area = static_cast<double>(size.width) * size.height;
  if (area <= pixels) return size;
  // Example: 3840 x 2160 against 2073600 gives f = 0.5 and so 1920 x 1080.
  const double f = 1.0 / std::sqrt(area / pixels);
  return {std::max(8, static_cast<int>(size.width * f)), std::max(8, static_cast<int>(size.height * f))};
}

}  // namespace

Size prepass_size(int viewportHeight, float scale, Size scaled, float preScale, double budget, Size fixed) {
  if (fixed.width > 0) return fixed;
  double f = preScale;
  if (rnd(static_cast<double>(viewportHeight) * scale) <= 720) {
    if (f < 1) f = 1;
  } else if (scaled.height * f < 720) {
    // Example: a scaled height of 1080 with preScale 0.5 would give 540 rows, so f becomes 720 /
    // 1080.
    f = 720.0 / scaled.height;
  }
  const Size size{std::max(8, rnd(f * scaled.width)), std::max(8, rnd(f * scaled.height))};
  return limit_pixels(size, std::max(4096.0, budget));
}

Size memory_size(int viewportWidth, int viewportHeight, float factor) {
  const Size size{std::max(8, rnd(static_cast<double>(viewportWidth) * factor)),
                  std::max(8, rnd(static_cast<double>(viewportHeight) * factor))};
  return limit_pixels(size, 2073600.0);
}

int history_slot(int i, int writeIndex, int historyFrames) {
  const int n = historyFrames;
  // The double modulo is needed because % keeps the sign of a negative left side. Example with n =
  // 3 and writeIndex 0: i = 0 gives slot 2, i = 1 gives 1, and any i from 2 up gives 0.
  return ((writeIndex - 1 - std::min(i, n - 1)) % n + n) % n;
}

void advance_field_clock(FieldClock& clock, double now) {
  // Negated tests, so that a time that is not a number on either side gives the default step.
  if (!(clock.lastHostTime >= 0) || !(now > clock.lastHostTime)) {
    clock.fieldDt = 1.0f / 60.0f;
  } else {
    clock.fieldDt = std::clamp(static_cast<float>(now - clock.lastHostTime), 1.0f / 240.0f, 1.0f / 15.0f);
  }
  clock.lastHostTime = now;
}

float count_beat_clock(BarCount& bars, float phase) {
  if (phase < bars.lastPhase - 0.5f) bars.wholeBars += 1;
  bars.lastPhase = phase;
  return beat_clock(bars, phase);
}

float beat_clock(const BarCount& bars, float phase) { return bars.wholeBars + phase; }

}  // namespace framework::pipeline
