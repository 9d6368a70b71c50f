/*
 * Runs a debris particle system through three programs. Per-piece state is kept in two sets of
 * kStages one-row targets, and there are two atlases. debris_prepare compiles the programs once
 * and creates the targets. Each debris_step simulates every stage from the current set into the
 * other set, updates the atlas from the previous atlas, swaps the sets, and then draws the pieces
 * with the drawing program into whatever framebuffer is bound. release_debris frees everything and
 * clears compileFailed.
 */
#include "framework/debris/debris.h"

#include <cmath>

#include "ffgl/program_cache.h"
#include "ffgl/scoped_bindings.h"
#include "framework/pipeline/pass_draw.h"
#include "framework/shaders/debris/debris_shaders.h"
#include "framework/shaders/passes/passes.h"

namespace framework::debris {
namespace {

using pipeline::set_int_uniform;
using pipeline::set_uniform;

// All three are acquired even when an earlier one fails; the answer is true only when all three
// are nonzero, and the caller releases them all otherwise.
bool compile(DebrisState& s) {
  const std::string& vertex = framework::pass_vertex_text();
  s.simulation = ffgl::acquire_program(vertex, framework::debris_simulation_text());
  s.atlas = ffgl::acquire_program(vertex, framework::debris_atlas_text());
  s.drawing = ffgl::acquire_program(vertex, framework::debris_drawing_text());
  return s.simulation && s.atlas && s.drawing;
}

void release_programs(DebrisState& s) {
  // Each handle is zeroed so debris_prepare sees the program as missing and compiles again.
  for (GLuint* program : {&s.simulation, &s.atlas, &s.drawing}) {
    ffgl::release_program(*program);
    *program = 0;
  }
}

void free_targets(DebrisState& s) {
  for (auto& set : s.stages) {
    for (pipeline::RenderTarget& stage : set) pipeline::free_target(stage);
  }
  for (pipeline::RenderTarget& atlas : s.atlases) pipeline::free_target(atlas);
}

// The short-circuiting && means no target is created after the first failure, and then every
// target is freed.
bool create_targets(DebrisState& s) {
  bool made = true;
  for (auto& set : s.stages) {
    for (pipeline::RenderTarget& stage : set)
      made = made && pipeline::create_target(stage, kPieces, 1, pipeline::kTable);
  }
  for (pipeline::RenderTarget& atlas : s.atlases) {
    made = made && pipeline::create_target(atlas, kAtlasWidth, kAtlasHeight, pipeline::kPicture);
  }
  if (!made) {
    free_targets(s);
    return false;
  }
  // All pieces start dead.
  for (auto& set : s.stages) {
    for (const pipeline::RenderTarget& stage : set) pipeline::clear_target(stage);
  }
  for (const pipeline::RenderTarget& atlas : s.atlases) pipeline::clear_target(atlas);
  return true;
}

// The collision strength is the material's scaled by in.collide, and the floor comes from the
// inputs, not the material.
void set_motion_uniforms(GLuint program, const Material& m, const StepInputs& in) {
  const struct {
    const char* name;
    float value;
  } values[] = {
      {"mG", m.mG},
      {"mTau", m.mTau},
      {"mInherit", m.mInherit},
      {"mPop", m.mPop},
      {"mSpin", m.mSpin},
      {"mLife", m.mLife},
      {"mSizeMin", m.mSizeMin},
      {"mSizeMax", m.mSizeMax},
      {"mSpawn", m.mSpawn},
      {"mDrip", m.mDrip},
      {"mTurb", m.mTurb},
      {"mSizeBy", m.mSizeBy},
      {"mRest", m.mRest},
      {"mFric", m.mFric},
      {"mCollide", m.mCollide * in.collide},
      {"mFloor", in.ground},
  };
  for (const auto& v : values) set_uniform(program, v.name, v.value);
}

// The shape goes in as an integer uniform; every other drawing value is a float.
void set_drawing_uniforms(GLuint program, const Material& m) {
  const struct {
    const char* name;
    float value;
  } values[] = {
      {"mLife", m.mLife},         {"mStretch", m.mStretch}, {"mExpand", m.mExpand}, {"mTwinkle", m.mTwinkle},
      {"mAdditive", m.mAdditive}, {"mQuant", m.mQuant},     {"mFlutA", m.mFlutA},   {"mFlutW", m.mFlutW},
  };
  for (const auto& v : values) set_uniform(program, v.name, v.value);
  set_int_uniform(program, "mShape", m.mShape);
}

}  // namespace

bool debris_prepare(DebrisState& s, int sw, int sh) {
  // A non-positive size fails before any GL work.
  if (sw <= 0 || sh <= 0) return false;
  if (!s.simulation || !s.atlas || !s.drawing) {
    // compileFailed keeps a failed compile from being retried every frame until release_debris
    // clears it.
    if (s.compileFailed) return false;
    if (!compile(s)) {
      release_programs(s);
      s.compileFailed = true;
      return false;
    }
  }
  // The output target is held at the screen size on every call, whether or not the state targets
  // change.
  if (!pipeline::hold_pooled_target(s.output, sw, sh, pipeline::kPicture)) return false;
  const pipeline::Size size{sw, sh};
  // The state targets have fixed sizes, so a new screen size only updates prepared; they are
  // created only when they do not exist yet.
  const bool made = s.stages[0][0].made();
  if (made && size == s.prepared) return true;
  if (!made && !create_targets(s)) return false;
  s.prepared = size;
  return true;
}

void debris_step(DebrisState& s, const StepInputs& in, const ffgl::FFGLScreenQuad& quad) {
  const float aspect =
      s.prepared.height < 1 ? 1.7778f : static_cast<float>(s.prepared.width) / static_cast<float>(s.prepared.height);
  // The clock wraps into [0, 4096).
  s.time = std::fmod(s.time + in.dt, 4096.0f);
  s.steps += 1;
  // steps is taken modulo 9973, so the seed runs from 1.0 (steps a multiple of 9973) up to about
  // 6164; step 1 gives 1.61803.
  const float seed = static_cast<float>(s.steps % 9973u) * 0.61803f + 1.0f;
  const Material& m = material(in.row);
  const GLuint picture = s.outputTarget().texture;
  // Reads come from the current set and writes go to the other one, so no pass samples a target it
  // is drawing into.
  const int next = 1 - s.current;

  set_uniform(s.simulation, "useMotion", in.useMotion ? 1.0f : 0.0f);
  set_uniform(s.simulation, "dt", in.dt);
  set_uniform(s.simulation, "amount", in.amount);
  set_uniform(s.simulation, "inertia", in.inertia);
  set_uniform(s.simulation, "seed", seed);
  set_uniform(s.simulation, "aspect", aspect);
  set_motion_uniforms(s.simulation, m, in);
  {
    pipeline::BoundUnits units;
    units.bind(s.simulation, "fxTex", 0, picture);
    units.bind(s.simulation, "s0Tex", 1, s.stages[s.current][0].texture);
    units.bind(s.simulation, "s1Tex", 2, s.stages[s.current][1].texture);
    units.bind(s.simulation, "s2Tex", 3, s.stages[s.current][2].texture);
    // s3Tex takes unit 7 because units 4 to 6 hold the three field textures.
    units.bind(s.simulation, "s3Tex", 7, s.stages[s.current][3].texture);
    units.bind(s.simulation, "physTex", 4, in.physTex);
    units.bind(s.simulation, "fieldTex", 5, in.fieldTex);
    // Without motion, the field texture fills the motion sampler so that it still has a texture
    // bound.
    units.bind(s.simulation, "motionTex", 6, in.useMotion ? in.motionTex : in.fieldTex);
    // One draw per stage, with the same program and "stage" telling them apart; every draw reads
    // the current set, so each stage sees the previous step's state.
    for (int stage = 0; stage < kStages; ++stage) {
      set_uniform(s.simulation, "stage", static_cast<float>(stage));
      pipeline::draw_into(s.stages[next][stage], s.simulation, quad);
    }
  }
  {
    set_uniform(s.atlas, "aspect", aspect);
    pipeline::BoundUnits units;
    units.bind(s.atlas, "fxTex", 0, picture);
    // The atlas combines the previous atlas with the new stage 0 and stage 2 state.
    units.bind(s.atlas, "prevAtlas", 1, s.atlases[s.current].texture);
    units.bind(s.atlas, "s0Tex", 2, s.stages[next][0].texture);
    units.bind(s.atlas, "s2Tex", 3, s.stages[next][2].texture);
    pipeline::draw_into(s.atlases[next], s.atlas, quad);
  }
  // The swap comes after both passes, so the drawing below reads the state and atlas written this
  // step.
  s.current = next;

  set_uniform(s.drawing, "lastDt", in.dt);
  set_uniform(s.drawing, "aspect", aspect);
  set_uniform(s.drawing, "ptime", s.time);
  set_drawing_uniforms(s.drawing, m);
  {
    pipeline::BoundUnits units;
    units.bind(s.drawing, "fxTex", 0, picture);
    units.bind(s.drawing, "atlasTex", 1, s.atlases[s.current].texture);
    for (int stage = 0; stage < kStages; ++stage) {
      static const char* const kNames[] = {"s0Tex", "s1Tex", "s2Tex", "s3Tex"};
      // Stages go on units 2 to 5, after the picture and the atlas.
      units.bind(s.drawing, kNames[stage], 2 + stage, s.stages[s.current][stage].texture);
    }
    // The activation puts the previous program back once the quad is drawn.
    ffgl::ScopedShaderProgramActivation active(s.drawing);
    quad.draw();
  }
}

void release_debris(DebrisState& s) {
  release_programs(s);
  free_targets(s);
  pipeline::drop_pooled_target(s.output);
  // Clearing prepared and compileFailed lets the next debris_prepare compile again and recreate
  // the targets.
  s.prepared = {};
  s.compileFailed = false;
}

}  // namespace framework::debris
