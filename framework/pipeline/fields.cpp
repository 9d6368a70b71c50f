/*
 * Builds and runs the low-resolution analysis fields. ensure_fields allocates every target at one
 * size. run_field_passes then draws the mask, blurs it across and then down back into itself,
 * folds it into the smoothed history and feeds that to the physics stages. Motion samples the
 * source on its own. Each ping-pong pass reads newest(), writes next() and only then calls
 * advance(), so later readers see the frame just drawn.
 */
#include "framework/pipeline/fields.h"

#include "framework/pipeline/pass_draw.h"

namespace framework::pipeline {

bool ensure_fields(Fields& f, const Switches& switches, Size size) {
  // The targets are reused only when the size matches and the mask and scratch exist. Any other
  // case rebuilds everything.
  if (size == f.size && f.mask.made() && f.blurScratch.made()) return true;
  // Freeing first also zeroes the size and the clock, so a rebuild starts the field clock again.
  free_fields(f);
  const int w = size.width, h = size.height;
  // smoothed is created uncleared (false). The motion, physics and spring pairs below are cleared
  // to zero (true).
  bool ok = create_target(f.mask, w, h, kField) && create_target(f.blurScratch, w, h, kField) &&
            create_pair(f.smoothed, w, h, kField, false);
  // Motion and inertia are made only when their switches are on, and otherwise stay unmade.
  if (ok && switches.motionFields) ok = create_pair(f.motion, w, h, kField, true);
  ok = ok && create_pair(f.physics, w, h, kField, true) && create_pair(f.spring, w, h, kField, true);
  if (ok && switches.genericInertia) ok = create_target(f.inertia, w, h, kField);
  // Nothing partial is kept on failure. f.size stays 0 x 0, so the next call tries again.
  if (!ok) {
    free_fields(f);
    return false;
  }
  f.size = size;
  return true;
}

void free_fields(Fields& f) {
  free_target(f.mask);
  free_target(f.blurScratch);
  free_target(f.inertia);
  free_pair(f.smoothed);
  free_pair(f.motion);
  free_pair(f.physics);
  free_pair(f.spring);
  // A 0 x 0 size makes the next ensure_fields call rebuild.
  f.size = Size{};
  f.clock = FieldClock{};
}

void mask_pass(const RenderTarget& target, GLuint program, GLuint source, float maxU, float maxV, Size field,
               float maskMode, float lumaKey, const ffgl::FFGLScreenQuad& quad) {
  BoundUnits units;
  units.bind(program, "inputTexture", 0, source);
  set_uniform(program, "maxUV", maxU, maxV);
  // The texel step comes from the field size. With a 480-wide field, the step across is 1/480.
  set_uniform(program, "fieldTexel", 1.0f / field.width, 1.0f / field.height);
  set_uniform(program, "maskMode", maskMode);
  set_uniform(program, "lumaKey", lumaKey);
  draw_into(target, program, quad);
}

void blur_passes(const RenderTarget& mask, const RenderTarget& scratch, GLuint program,
                 const ffgl::FFGLScreenQuad& quad) {
  {
    BoundUnits units;
    units.bind(program, "src", 0, mask.texture);
    // This draw blurs across, from mask into scratch. The second draw blurs down, from scratch
    // back into mask, so the result ends in mask. Both steps use the mask's size, which the
    // scratch shares.
    set_uniform(program, "dir", 1.0f / mask.width, 0.0f);
    set_int_uniform(program, "passIndex", 0);
    draw_into(scratch, program, quad);
  }
  BoundUnits units;
  units.bind(program, "src", 0, scratch.texture);
  set_uniform(program, "dir", 0.0f, 1.0f / mask.height);
  set_int_uniform(program, "passIndex", 1);
  draw_into(mask, program, quad);
}

void smoothing_pass(PingPong& smoothed, const RenderTarget& current, GLuint program, float amin,
                    const ffgl::FFGLScreenQuad& quad) {
  {
    BoundUnits units;
    units.bind(program, "curTex", 0, current.texture);
    // The last smoothed result is read and the other half of the pair is written, so no target is
    // read and drawn at once.
    units.bind(program, "prevTex", 1, smoothed.newest().texture);
    set_uniform(program, "amin", amin);
    set_uniform(program, "warm", smoothed.warm());
    draw_into(smoothed.next(), program, quad);
  }
  // After advance, newest() is this frame's smoothed field, which physics and the main pass read.
  smoothed.advance();
}

void motion_pass(PingPong& motion, GLuint program, GLuint source, float maxU, float maxV, float sens, float decay,
                 const ffgl::FFGLScreenQuad& quad) {
  {
    const RenderTarget& previous = motion.newest();
    BoundUnits units;
    units.bind(program, "inputTexture", 0, source);
    units.bind(program, "prevTex", 1, previous.texture);
    set_uniform(program, "maxUV", maxU, maxV);
    set_uniform(program, "fieldTexel", 1.0f / previous.width, 1.0f / previous.height);
    set_uniform(program, "sens", sens);
    set_uniform(program, "decay", decay);
    set_uniform(program, "warm", motion.warm());
    draw_into(motion.next(), program, quad);
  }
  motion.advance();
}

void physics_passes(PingPong& physics, PingPong& spring, const RenderTarget& field, GLuint program, float dt,
                    float inertia, const ffgl::FFGLScreenQuad& quad) {
  {
    BoundUnits units;
    units.bind(program, "fieldTex", 0, field.texture);
    units.bind(program, "physTex", 1, physics.newest().texture);
    units.bind(program, "physVTex", 2, spring.newest().texture);
    set_uniform(program, "fieldTexel", 1.0f / field.width, 1.0f / field.height);
    set_uniform(program, "dt", dt);
    set_uniform(program, "warm", physics.warm());
    set_uniform(program, "inertia", inertia);
    set_int_uniform(program, "stage", 0);
    // Stage 0 writes the spring pair. Stage 1 writes physics with the same bindings, so it still
    // reads the previous spring, not the one just drawn.
    draw_into(spring.next(), program, quad);
    set_int_uniform(program, "stage", 1);
    draw_into(physics.next(), program, quad);
  }
  // Both pairs advance together, so their newest halves stay from the same frame.
  physics.advance();
  spring.advance();
}

void inertia_pass(const RenderTarget& target, const RenderTarget& physics, GLuint program, float aspYX,
                  const ffgl::FFGLScreenQuad& quad) {
  BoundUnits units;
  units.bind(program, "physTex", 0, physics.texture);
  set_uniform(program, "aspYX", aspYX);
  draw_into(target, program, quad);
}

void run_field_passes(Fields& f, const Programs& p, const FieldPassInputs& in, const FieldReaders& readers,
                      const ffgl::FFGLScreenQuad& quad) {
  const FrameFactors& k = in.factors;
  if (readers.smoothed) {
    mask_pass(f.mask, p.mask, in.source, in.maxU, in.maxV, f.size, k.maskMode, in.lumaKey, quad);
    blur_passes(f.mask, f.blurScratch, p.blur, quad);
    // amin is 1 - edgeKeep when smoothing is on. For example, edgeSmooth 0.8 at 60 fps gives
    // edgeKeep 0.72^1 = 0.72, so amin is 0.28. With smoothing off, amin is 1.
    smoothing_pass(f.smoothed, f.mask, p.smoothing, in.edgeSmooth > 0.001f ? 1.0f - k.edgeKeep : 1.0f, quad);
  } else {
    f.smoothed.restart();
  }
  if (readers.motion) {
    motion_pass(f.motion, p.motion, in.source, in.maxU, in.maxV, in.motionSens, k.motionDecay, quad);
  } else {
    f.motion.restart();
  }
  // The clock is advanced before the physics stages, which read its fieldDt.
  advance_field_clock(f.clock, in.hostTime);
  if (readers.physics) {
    // Physics reads smoothed.newest(). field_readers sets smoothed whenever physics is set, so
    // that field was drawn this frame.
    physics_passes(f.physics, f.spring, f.smoothed.newest(), p.physics, f.clock.fieldDt, in.inertia, quad);
    // The inertia target exists only when generic inertia was on at build time, hence the made()
    // check.
    if (in.inertiaPreFilter && f.inertia.made()) inertia_pass(f.inertia, f.physics.newest(), p.inertia, in.aspYX, quad);
  } else {
    f.physics.restart();
    f.spring.restart();
  }
}

}  // namespace framework::pipeline
