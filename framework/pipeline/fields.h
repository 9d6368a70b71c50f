// The low-resolution analysis fields: person mask and its blurs, the smoothed field, motion,
// body physics and the inertia pre-filter, all at field size (480 wide).
#pragma once

#include "ffgl/quad.h"
#include "framework/pipeline/frame_settings.h"
#include "framework/pipeline/programs.h"
#include "framework/pipeline/render_target.h"

namespace framework::pipeline {

struct Fields {
  Size size;  // as last built; 0 x 0 when not built
  RenderTarget mask, blurScratch, inertia;
  PingPong smoothed, motion, physics, spring;
  FieldClock clock;
};

// Rebuilds every field target when the size changed or the mask or scratch is missing: motion,
// physics and spring start at zero, every pair restarts its warm-up and the field clock starts
// again. False (nothing built) when a target cannot be made.
bool ensure_fields(Fields& fields, const Switches& switches, Size size);
void free_fields(Fields& fields);

// What the field passes of one frame read.
struct FieldPassInputs {
  GLuint source = 0;  // the input, or the stabilised input
  float maxU = 1, maxV = 1;
  FrameFactors factors;
  float lumaKey = 0;
  float edgeSmooth = 0;
  float motionSens = 0;
  float inertia = 0;
  double hostTime = 0;
  bool inertiaPreFilter = false;  // big output with generic inertia and Inertia > 0
  float aspYX = 1;                // viewport height / width
};

// Mask, both blurs, smoothing, motion, the field clock, both physics stages and (when asked)
// the inertia pre-filter, in that order, each only when read. A field left out restarts its
// warm-up, so it comes back as on a first frame rather than from a stale past. The clock runs
// every frame. Leaves the caller's framebuffer and viewport.
void run_field_passes(Fields& fields, const Programs& programs, const FieldPassInputs& in, const FieldReaders& readers,
                      const ffgl::FFGLScreenQuad& quad);

// The passes one by one, for the frame and for tests of each formula.
void mask_pass(const RenderTarget& target, GLuint program, GLuint source, float maxU, float maxV, Size field,
               float maskMode, float lumaKey, const ffgl::FFGLScreenQuad& quad);
void blur_passes(const RenderTarget& mask, const RenderTarget& scratch, GLuint program,
                 const ffgl::FFGLScreenQuad& quad);
void smoothing_pass(PingPong& smoothed, const RenderTarget& current, GLuint program, float amin,
                    const ffgl::FFGLScreenQuad& quad);
void motion_pass(PingPong& motion, GLuint program, GLuint source, float maxU, float maxV, float sens, float decay,
                 const ffgl::FFGLScreenQuad& quad);
// Both stages; one warm-up counter (the physics pair's) serves both pairs.
void physics_passes(PingPong& physics, PingPong& spring, const RenderTarget& field, GLuint program, float dt,
                    float inertia, const ffgl::FFGLScreenQuad& quad);
void inertia_pass(const RenderTarget& target, const RenderTarget& physics, GLuint program, float aspYX,
                  const ffgl::FFGLScreenQuad& quad);

}  // namespace framework::pipeline
