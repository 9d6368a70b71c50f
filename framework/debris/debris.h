// Debris: 96 pieces that break off the moving person, carry a patch of the effect's picture,
// fly, bounce and fade. The state lives on the GPU (one texel per piece in each of four stage
// textures), so the whole simulation is four tiny draws, one atlas draw and the drawing pass.
#pragma once

#include "ffgl/quad.h"
#include "framework/debris/materials.h"
#include "framework/pipeline/render_target.h"
#include "framework/pipeline/sizes.h"
#include "framework/pipeline/target_pool.h"

namespace framework::debris {

constexpr int kPieces = 96;
constexpr int kStages = 4;
constexpr int kAtlasWidth = 384, kAtlasHeight = 256;  // 12 x 8 tiles of 32 x 32

struct DebrisState {
  GLuint simulation = 0, atlas = 0, drawing = 0;
  bool compileFailed = false;     // no further attempt until released
  pipeline::PooledTarget output;  // the effect's main pass while debris is on
  pipeline::RenderTarget stages[2][kStages];
  pipeline::RenderTarget atlases[2];
  int current = 0;  // which set of stages and which atlas hold the current state
  pipeline::Size prepared;
  float time = 0;  // particle clock, wraps at 4096 s
  unsigned steps = 0;

  const pipeline::RenderTarget& outputTarget() const { return *output.target; }
};

// Programs, the output target of sw x sh and the state, made as needed; false when any of it
// cannot be made (the frame then draws without debris). A size change keeps the pieces.
bool debris_prepare(DebrisState& state, int sw, int sh);

// What one step reads besides its own state.
struct StepInputs {
  float dt = 1.0f / 60;  // the field passes' frame interval
  float amount = 0;      // Debris
  float inertia = 1, collide = 1, ground = 1;
  int row = 0;  // material row
  GLuint physTex = 0, fieldTex = 0, motionTex = 0;
  bool useMotion = false;
};

// Simulates, captures new pieces' patches and draws the effect with its pieces into the bound
// framebuffer at the current viewport, after debris_prepare succeeded and the main pass drew
// into the output target. The active texture unit is left as it was.
void debris_step(DebrisState& state, const StepInputs& in, const ffgl::FFGLScreenQuad& quad);

// Frees programs and targets; the next frame that wants debris rebuilds them with every piece
// dead. The current index, clock and step count carry on.
void release_debris(DebrisState& state);

}  // namespace framework::debris
