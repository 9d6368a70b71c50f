/*
 * Keeps a temporally smoothed copy of the host input in one ping-pong pair and, when asked, a
 * reveal field in a second pair. Each frame, run_stabiliser restarts the warm-up after a paused
 * frame and rebuilds the pairs when the size changes. It then draws the stabiliser pass, and after
 * it the reveal pass, which reads both input targets once the input has flipped.
 */
#include "framework/pipeline/stabiliser.h"

#include <algorithm>

#include "framework/pipeline/pass_draw.h"

namespace framework::pipeline {

Size stabilisation_size(int hardwareWidth, int hardwareHeight, float scale, Size scaled) {
  Size size{std::max(1, hardwareWidth), std::max(1, hardwareHeight)};
  // Example: hardware 3840 x 2160 with scale 0.5 and scaled 1920 x 1080 gives 1920 x 1080; at
  // scale 1 it stays 3840 x 2160.
  if (scale < 0.999f) {
    size.width = std::min(size.width, scaled.width);
    size.height = std::min(size.height, scaled.height);
  }
  return size;
}

namespace {

bool ensure_reveal(Stabiliser& stab, Programs& programs) {
  if (!ensure_reveal_program(programs)) return false;
  // The reveal pair is made at the current stab.size and kept until it is freed.
  if (stab.reveal.made()) return true;
  return create_pair(stab.reveal, stab.size.width, stab.size.height, kPicture, true);
}

void stabiliser_pass(Stabiliser& stab, GLuint program, GLuint hostTexture, float amin,
                     const ffgl::FFGLScreenQuad& quad) {
  {
    BoundUnits units;
    units.bind(program, "inputTexture", 0, hostTexture);
    units.bind(program, "prevTex", 1, stab.input.newest().texture);
    set_uniform(program, "amin", amin);
    set_uniform(program, "warm", stab.input.warm());
    draw_into(stab.input.next(), program, quad);
  }
  stab.input.advance();
}

void reveal_pass(Stabiliser& stab, GLuint program, float threshold, float decay, const ffgl::FFGLScreenQuad& quad) {
  {
    BoundUnits units;
    // After stabiliser_pass's advance, newest() holds this frame and next() the previous one, so
    // the reveal compares the two.
    units.bind(program, "curTex", 0, stab.input.newest().texture);
    units.bind(program, "prevTex", 1, stab.input.next().texture);
    units.bind(program, "histTex", 2, stab.reveal.newest().texture);
    set_uniform(program, "texel", 1.0f / stab.size.width, 1.0f / stab.size.height);
    set_uniform(program, "thr", threshold);
    set_uniform(program, "decay", decay);
    // Blends only when both pairs are past their cold frames.
    set_uniform(program, "warm", stab.reveal.warmup < 1 && stab.input.warmup < 1 ? 1.0f : 0.0f);
    draw_into(stab.reveal.next(), program, quad);
  }
  stab.reveal.advance();
}

}  // namespace

GLuint run_stabiliser(Stabiliser& stab, Programs& programs, const StabiliserInputs& in,
                      const ffgl::FFGLScreenQuad& quad) {
  if (!stab.active) {
    stab.input.restart();
    stab.reveal.restart();
  } else if (in.reveal && !stab.revealActive) {
    stab.reveal.restart();
  }
  stab.active = true;
  stab.revealActive = in.reveal;

  const Size size = stabilisation_size(in.hardwareWidth, in.hardwareHeight, in.scale, in.scaled);
  // The reveal pair is freed because it has the old size. stab.size is cleared so a failed build
  // is retried next frame; meanwhile the host texture passes through.
  if (size != stab.size || !stab.input.made()) {
    free_pair(stab.reveal);
    stab.size = Size{};
    if (!create_pair(stab.input, size.width, size.height, kPicture, true)) return in.hostTexture;
    stab.size = size;
  }
  const bool reveal = in.reveal && ensure_reveal(stab, programs);
  if (in.reveal && !reveal) free_pair(stab.reveal);

  stabiliser_pass(stab, programs.stabiliser, in.hostTexture, in.amin, quad);
  if (reveal) reveal_pass(stab, programs.reveal, in.threshold, in.decay, quad);
  return stab.input.newest().texture;
}

void pause_stabiliser(Stabiliser& stab) {
  stab.active = false;
  stab.revealActive = false;
}

void free_stabiliser(Stabiliser& stab) {
  free_pair(stab.input);
  free_pair(stab.reveal);
  stab = Stabiliser{};
}

}  // namespace framework::pipeline
