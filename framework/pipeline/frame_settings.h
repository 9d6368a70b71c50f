// What the pipeline reads from its effect: the configuration switches (fixed after
// construction) and this frame's parameter values. FXBase fills both; keeping them plain makes
// every rule of the pipeline testable without an effect.
#pragma once

#include "framework/assembly/effect_programs.h"
#include "framework/pipeline/sizes.h"
#include "gl/gl.h"

namespace framework::pipeline {

struct Switches {
  bool usePrePass = false;
  Size preSize;  // width > 0: fixed pre-pass size
  float preScale = 0.5f;
  double prePixelBudget = 1036800.0;
  bool useState = false;
  float stateScale = 1.0f;
  int stateIterations = 1;
  int historyFrames = 0;  // 0..4
  float historyScale = 0.5f;
  float historyDelay = 0.1f;
  // What the effect leaves to the framework: the motion parameters, fields and reveal, and the
  // wrapper's sway of the whole effect with the body. An effect that follows motion itself says no.
  bool motionFields = true;
  bool genericInertia = true;
  // The effect's own programs (main, pre-pass, state) read the analysis fields; an effect that draws
  // from data of its own says no, and the fields are drawn only for the framework's own readers.
  bool effectReadsFields = true;
};

// Framework parameter values of one frame (options as their index).
struct FrameValues {
  float motionMode = 0;
  float motion = 1;
  float motionSens = 0.6f;
  float motionDecay = 0.92f;
  float studio3D = 0;
  float debris = 0.35f;
  float collide = 1;
  float ground = 1;
  long material = 0;
  float edgeSmooth = 0.8f;
  float inertia = 1;
  float scope = 1;
  float maskSource = 0;
  float lumaKey = 0.12f;
  float renderScale = 0;
};

// The host's first input texture.
struct FrameInput {
  GLuint texture = 0;
  int width = 0, height = 0;
  int hardwareWidth = 0, hardwareHeight = 0;

  float maxU() const { return static_cast<float>(width) / static_cast<float>(hardwareWidth); }
  float maxV() const { return static_cast<float>(height) / static_cast<float>(hardwareHeight); }
};

// Values derived once per frame from the parameters and the previous frame's field interval.
struct FrameFactors {
  float maskMode = 0;  // 0 alpha, 1 luma key, 2 full frame
  float edgeKeep = 0;  // k: share of the previous value an unchanged texel keeps per frame
  float motionDecay = 0;
  bool reveal = false;
  bool stabilise = false;
};
FrameFactors frame_factors(const FrameValues& values, bool motionFields, float previousFieldDt);

// The wrapper's branches the frame takes among those the effect compiled in (offered), by the
// wrapper's own tests on the values its uniforms get: sway at Inertia above 0, relief at Studio_3D
// above 0.001, the motion reveal with Motion_Mode on and Motion above 0.001. The frame's program is
// built without the others, and a field only they read is not drawn.
ProgramSwitches taken_branches(const ProgramSwitches& offered, const FrameValues& values);

// The analysis fields something reads this frame; a field nobody reads is not drawn. Physics reads
// the smoothed field, so it brings that along.
struct FieldReaders {
  bool smoothed = false;  // the mask, its blurs and the smoothed field
  bool motion = false;
  bool physics = false;
};
// taken: the wrapper's branches of the frame (taken_branches); debris: the debris step runs this frame.
FieldReaders field_readers(const Switches& switches, const ProgramSwitches& taken, bool debris);

}  // namespace framework::pipeline
