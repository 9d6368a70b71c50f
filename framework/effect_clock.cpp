/*
 * Turns a start timestamp and each frame's readings into the time and deltaTime values, taken
 * either from the system clock or from the host's time.
 */
#include "framework/effect_clock.h"

#include <cmath>

#include "platform/env_switches.h"

namespace framework {

EffectClock start_effect_clock(int64_t now_ns) {
  EffectClock clock;
  clock.startNs = now_ns;
  return clock;
}

void advance_effect_clock(EffectClock& clock, ClockMode mode, int64_t now_ns, double host_time) {
  if (mode == ClockMode::System) {
    // Nanoseconds become seconds through two divisions: 2,500,000,000 ns after start gives 2.5 s.
    const float t = static_cast<float>(now_ns - clock.startNs) / 1e6f / 1000.0f;
    clock.time = t;
    clock.deltaTime = t - clock.lastTime;
    clock.lastTime = t;
    return;
  }
  const float t = static_cast<float>(std::fmod(host_time, 4096.0));
  const float d = t - clock.lastTime;
  clock.time = t;
  // The step is clamped to 0 .. 0.25: lastTime 4095.9 and host 4096.1 (wrapped to 0.1) give 0, and
  // a 1 s jump gives 0.25.
  clock.deltaTime = d > 0.25f ? 0.25f : (d > 0.0f ? d : 0.0f);
  clock.lastTime = t;
}

ClockMode process_clock_mode() { return platform::demo_clock() ? ClockMode::Host : ClockMode::System; }

}  // namespace framework
