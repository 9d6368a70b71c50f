/*
 * Runs three offscreen passes of an effect and frees their targets. run_history copies the source
 * into a ring of up to four slots once per delay, run_prepass renders one program into a sized
 * target, and run_state iterates a program over a target pair. Each pass reallocates its targets
 * when the wanted size changes, and they share the field inputs bound by bind_fields.
 */
#include "framework/pipeline/effect_passes.h"

#include <algorithm>

#include "framework/pipeline/pass_draw.h"

namespace framework::pipeline {

namespace {

// Inputs every effect program of these passes reads.
void bind_fields(BoundUnits& units, GLuint program, const Switches& switches, const EffectPassInputs& in) {
  // Units are fixed per name (0 input, 1 mask, 3 motion, 5 physics); run_state adds 4 for preTex
  // and 8 for stateTex.
  units.bind(program, "inputTexture", 0, in.source);
  units.bind(program, "maskField", 1, in.maskField);
  if (switches.motionFields) units.bind(program, "motionField", 3, in.motionField);
  units.bind(program, "physField", 5, in.physField);
  set_uniform(program, "maxUV", in.maxU, in.maxV);
  set_uniform(program, "fieldTexel", 1.0f / in.field.width, 1.0f / in.field.height);
  set_uniform(program, "beatClock", in.beatClock);
}

}  // namespace

bool run_history(History& h, GLuint copyProgram, const Switches& switches, float delay, const EffectPassInputs& in,
                 const ffgl::FFGLScreenQuad& quad) {
  // The slot count is clamped to 1 to 4, so a setting of 0 still keeps one slot.
  const int frames = std::clamp(switches.historyFrames, 1, 4);
  const Size size = memory_size(in.viewport.width, in.viewport.height, switches.historyScale);
  bool reset = false;
  if (size != h.size || !h.slots[0].made()) {
    free_history(h);
    bool made = true;
    // Stops at the first failed target; free_history then releases any slots already made, so no
    // partial ring is kept.
    for (int i = 0; i < frames && made; ++i) made = create_target(h.slots[i], size.width, size.height, kPicture);
    if (!made) {
      free_history(h);
      return false;
    }
    h.size = size;
    reset = true;
  }
  const double since = in.now - h.lastCapture;
  // A first capture, a clock that went back, or a gap over 1.5 s refills every slot with the
  // current frame instead of keeping stale ones.
  if (h.lastCapture < 0 || since < 0 || since > 1.5) reset = true;
  // Captures are spaced by delay seconds; for example, delay 0.1 at 60 fps captures about every
  // sixth or seventh frame.
  if (!reset && since < delay) return true;

  BoundUnits units;
  units.bind(copyProgram, "inputTexture", 0, in.source);
  set_uniform(copyProgram, "maxUV", in.maxU, in.maxV);
  if (reset) {
    for (int i = 0; i < frames; ++i) {
      draw_into(h.slots[i], copyProgram, quad);
      h.captured[i] = in.now;
    }
    h.writeIndex = 0;
  } else {
    draw_into(h.slots[h.writeIndex], copyProgram, quad);
    h.captured[h.writeIndex] = in.now;
    h.writeIndex = (h.writeIndex + 1) % frames;
  }
  h.lastCapture = in.now;
  return true;
}

bool run_prepass(PrePass& pre, GLuint program, const Switches& switches, const EffectPassInputs& in,
                 const ffgl::FFGLScreenQuad& quad) {
  const Size size = prepass_size(in.viewport.height, in.scale, in.scaled, switches.preScale, switches.prePixelBudget,
                                 switches.preSize);
  if (size != pre.size || !pre.target.made()) {
    // Size is cleared first, so a failed create leaves it mismatched and the next call tries
    // again.
    pre.size = Size{};
    // Fixed-size tables hold exact per-cell values: full float.
    if (!create_target(pre.target, size.width, size.height, switches.preSize.width > 0 ? kTable : kField)) return false;
    pre.size = size;
  }
  in.setEffectUniforms(program);
  BoundUnits units;
  bind_fields(units, program, switches, in);
  set_uniform(program, "resolution", static_cast<float>(in.scaled.width), static_cast<float>(in.scaled.height));
  set_uniform(program, "preTexel", 1.0f / size.width, 1.0f / size.height);
  draw_into(pre.target, program, quad);
  return true;
}

bool run_state(StateMemory& s, GLuint program, const Switches& switches, const EffectPassInputs& in, GLuint preTex,
               Size preSize, const ffgl::FFGLScreenQuad& quad) {
  const Size size = memory_size(in.viewport.width, in.viewport.height, switches.stateScale);
  bool fresh = false;
  if (size != s.size || !s.targets.made()) {
    s.size = Size{};
    if (!create_pair(s.targets, size.width, size.height, kField, false)) return false;
    s.size = size;
    fresh = true;
  }
  const double since = in.now - s.lastRun;
  // After a new target, a first run, a backward clock or a gap over 1 s, both state targets are
  // cleared and the step is taken as one sixtieth of a second.
  if (fresh || s.lastRun < 0 || since < 0 || since > 1.0) {
    s.stateDt = 1.0f / 60.0f;
    clear_target(s.targets.targets[0]);
    clear_target(s.targets.targets[1]);
  } else {
    // Otherwise the real gap is clamped to 1/240 to 1/15 s: a 50 ms frame gives 0.05, and a 200 ms
    // frame gives 1/15.
    s.stateDt = std::clamp(static_cast<float>(since), 1.0f / 240.0f, 1.0f / 15.0f);
  }
  s.lastRun = in.now;

  in.setEffectUniforms(program);
  BoundUnits units;
  bind_fields(units, program, switches, in);
  if (preTex != 0) {
    units.bind(program, "preTex", 4, preTex);
    set_uniform(program, "preTexel", 1.0f / preSize.width, 1.0f / preSize.height);
  }
  set_uniform(program, "resolution", static_cast<float>(in.viewport.width), static_cast<float>(in.viewport.height));
  set_uniform(program, "stateTexel", 1.0f / size.width, 1.0f / size.height);
  set_uniform(program, "stateDt", s.stateDt);
  for (int i = 0; i < switches.stateIterations; ++i) {
    BoundUnits state;
    // Each step reads newest() on unit 8, draws into next() and flips index between 0 and 1, so
    // the stateIterations steps take turns on the pair.
    state.bind(program, "stateTex", 8, s.targets.newest().texture);
    set_int_uniform(program, "stateIter", i);
    draw_into(s.targets.next(), program, quad);
    s.targets.index = 1 - s.targets.index;
  }
  return true;
}

void free_history(History& h) {
  for (RenderTarget& slot : h.slots) free_target(slot);
  h.size = Size{};
}

void free_prepass(PrePass& pre) {
  free_target(pre.target);
  pre.size = Size{};
}

void free_state(StateMemory& s) {
  free_pair(s.targets);
  s.size = Size{};
}

}  // namespace framework::pipeline
