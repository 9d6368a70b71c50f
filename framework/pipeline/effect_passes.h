// The passes an effect switches on, run after the field passes and bound on the main pass: the
// history of past input frames, the effect's pre-pass and its state memory.
#pragma once

#include <functional>

#include "ffgl/quad.h"
#include "framework/pipeline/frame_settings.h"
#include "framework/pipeline/render_target.h"

namespace framework::pipeline {

struct History {
  RenderTarget slots[4];
  double captured[4] = {0, 0, 0, 0};
  int writeIndex = 0;
  double lastCapture = -1;
  Size size;  // 0 x 0 when not made
};

struct PrePass {
  RenderTarget target;
  Size size;
};

struct StateMemory {
  PingPong targets;
  Size size;
  double lastRun = -1;
  float stateDt = 1.0f / 60.0f;
};

// What these passes read from the frame.
struct EffectPassInputs {
  GLuint source = 0;
  float maxU = 1, maxV = 1;
  Size viewport;  // the GL viewport at the start of the frame
  Size scaled;    // the scaled output size
  float scale = 1;
  double now = 0;  // host time
  GLuint maskField = 0, motionField = 0, physField = 0;
  Size field;
  float beatClock = 0;
  // Sets the standard and parameter uniforms on an effect program (the pre-pass or state).
  std::function<void(GLuint)> setEffectUniforms;
};

// Captures the input into the history when it is time; false when the slots cannot be made.
bool run_history(History& history, GLuint copyProgram, const Switches& switches, float delay,
                 const EffectPassInputs& in, const ffgl::FFGLScreenQuad& quad);
bool run_prepass(PrePass& pre, GLuint program, const Switches& switches, const EffectPassInputs& in,
                 const ffgl::FFGLScreenQuad& quad);
// preTex is the pre-pass target of this frame (0 when none).
bool run_state(StateMemory& state, GLuint program, const Switches& switches, const EffectPassInputs& in, GLuint preTex,
               Size preSize, const ffgl::FFGLScreenQuad& quad);

void free_history(History& history);
void free_prepass(PrePass& pre);
void free_state(StateMemory& state);

}  // namespace framework::pipeline
