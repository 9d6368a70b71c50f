// Everything one effect instance keeps for its frame pipeline between frames. Made lazily on
// the render thread; release_pipeline frees it all and puts it back to its starting state.
#pragma once

#include "framework/pipeline/effect_passes.h"
#include "framework/pipeline/fields.h"
#include "framework/pipeline/pass_draw.h"
#include "framework/pipeline/programs.h"
#include "framework/pipeline/stabiliser.h"
#include "framework/pipeline/target_pool.h"

namespace framework::pipeline {

struct PipelineState {
  Programs programs;
  Fields fields;
  Stabiliser stabiliser;
  History history;
  PrePass pre;
  StateMemory state;
  PooledTarget scaled;  // the main pass drawn below full scale
  BarCount bars;
};

void release_pipeline(PipelineState& state);

// Where the main pass of a frame draws and what it binds.
struct MainPassInputs {
  GLuint source = 0;
  float maxU = 1, maxV = 1;
  bool offscreen = false;
  Size target;  // the offscreen target's size (sets `resolution`)
  float barPhase = 0;
  double now = 0;          // host time, for the ages of the history frames
  bool bigOutput = false;  // generic inertia above 4,000,000 output pixels: the pre-filtered field
};

// Binds every framework texture and uniform of the main pass onto the current main program.
// The units are put back when `units` goes out of scope.
void bind_main_pass(BoundUnits& units, GLuint program, PipelineState& state, const Switches& switches,
                    const MainPassInputs& in);

}  // namespace framework::pipeline
