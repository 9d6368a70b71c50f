// The clock behind the time and deltaTime uniforms: the system clock since the instance was made, or
// (with FX_DEMO_CLOCK set) the host's own time so that a recorded timeline replays identically.
#pragma once

#include <cstdint>

namespace framework {

enum class ClockMode { System, Host };

struct EffectClock {
  int64_t startNs = 0;  // system clock when the instance was constructed
  float time = 0;
  float deltaTime = 0;
  float lastTime = 0;
};

EffectClock start_effect_clock(int64_t now_ns);

// One step per processed frame. System mode: seconds since start, unclamped step. Host mode: host
// time modulo 4096 s; the step is capped at 0.25 s, and a step backwards (or a wrap) gives 0.
void advance_effect_clock(EffectClock& clock, ClockMode mode, int64_t now_ns, double host_time);

// The mode for this process, decided on the first call from whether FX_DEMO_CLOCK exists.
ClockMode process_clock_mode();

}  // namespace framework
