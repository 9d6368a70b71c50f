/*
 * Releases and binds the per-instance pipeline state. release_pipeline frees the programs, fields,
 * stabiliser, history, pre-pass, state and scaled target, then resets the bar count.
 * bind_main_pass runs after the field and effect passes. It binds their newest outputs onto the
 * main program, each on a unit of its own.
 */
#include "framework/pipeline/pipeline.h"

namespace framework::pipeline {

void release_pipeline(PipelineState& s) {
  release_programs(s.programs);
  free_fields(s.fields);
  free_stabiliser(s.stabiliser);
  free_history(s.history);
  // The history is reset after freeing, so writeIndex, the capture times and lastCapture start
  // over as on a first frame.
  s.history = History{};
  free_prepass(s.pre);
  free_state(s.state);
  // The reset puts lastRun back to -1 and stateDt back to 1/60.
  s.state = StateMemory{};
  drop_pooled_target(s.scaled);
  s.bars = BarCount{};
}

void bind_main_pass(BoundUnits& units, GLuint program, PipelineState& s, const Switches& switches,
                    const MainPassInputs& in) {
  const Fields& f = s.fields;
  units.bind(program, "inputTexture", 0, in.source);
  set_uniform(program, "maxUV", in.maxU, in.maxV);
  set_uniform(program, "fieldTexel", 1.0f / f.size.width, 1.0f / f.size.height);
  // Only when drawing offscreen is resolution set to the target's size. Otherwise the program
  // keeps the value it already has.
  if (in.offscreen) {
    set_uniform(program, "resolution", static_cast<float>(in.target.width), static_cast<float>(in.target.height));
  }
  units.bind(program, "maskField", 1, f.smoothed.newest().texture);
  set_uniform(program, "beatClock", count_beat_clock(s.bars, in.barPhase));
  if (switches.motionFields) units.bind(program, "motionField", 3, f.motion.newest().texture);
  // The pre-pass and state textures are bound only once their targets exist.
  if (switches.usePrePass && s.pre.target.made()) {
    units.bind(program, "preTex", 4, s.pre.target.texture);
    set_uniform(program, "preTexel", 1.0f / s.pre.size.width, 1.0f / s.pre.size.height);
  }
  units.bind(program, "physField", 5, f.physics.newest().texture);
  if (switches.motionFields && s.stabiliser.reveal.made()) {
    units.bind(program, "revealField", 6, s.stabiliser.reveal.newest().texture);
  }
  if (switches.useState && s.state.targets.made()) {
    units.bind(program, "stateTex", 8, s.state.targets.newest().texture);
    set_uniform(program, "stateTexel", 1.0f / s.state.size.width, 1.0f / s.state.size.height);
    set_uniform(program, "stateDt", s.state.stateDt);
  }
  if (switches.historyFrames > 0 && s.history.slots[0].made()) {
    static const char* const kEcho[] = {"echoTex0", "echoTex1", "echoTex2", "echoTex3"};
    float age[4] = {0, 0, 0, 0};
    // All four echo samplers are bound whatever historyFrames is. echoCount tells the program how
    // many to use.
    for (int i = 0; i < 4; ++i) {
      const int slot = history_slot(i, s.history.writeIndex, switches.historyFrames);
      units.bind(program, kEcho[i], 9 + i, s.history.slots[slot].texture);
      const double a = in.now - s.history.captured[slot];
      // An age that comes out negative is clamped to 0. For example, now 5.0 against a capture at
      // 5.2 gives 0, and now 10.0 against 9.9 gives 0.1.
      age[i] = a > 0 ? static_cast<float>(a) : 0.0f;
    }
    set_uniform(program, "echoAge", age[0], age[1], age[2], age[3]);
    set_int_uniform(program, "echoCount", switches.historyFrames);
  }
  if (switches.genericInertia) {
    if (in.bigOutput) units.bind(program, "inertiaField", 15, f.inertia.texture);
    // The flag is set either way, so the program reads 0 whenever inertiaField is not bound.
    set_uniform(program, "fxInertiaPre", in.bigOutput ? 1.0f : 0.0f);
  }
}

}  // namespace framework::pipeline
