// The stabilised input (the input with a temporally smoothed alpha, over the input's whole
// hardware area) and the reveal field computed from two stabilised frames.
#pragma once

#include "ffgl/quad.h"
#include "framework/pipeline/frame_settings.h"
#include "framework/pipeline/programs.h"
#include "framework/pipeline/render_target.h"

namespace framework::pipeline {

struct Stabiliser {
  Size size;  // stabilisation size as last built
  PingPong input, reveal;
  bool active = false;        // ran on the previous frame
  bool revealActive = false;  // the reveal ran along on the previous frame
};

struct StabiliserInputs {
  GLuint hostTexture = 0;
  int hardwareWidth = 0, hardwareHeight = 0;
  float scale = 1;  // render scale: below 1 the copy need not be larger than the output
  Size scaled;
  bool reveal = false;
  float amin = 1;  // 1 - edge keep factor
  float threshold = 0.14f;
  float decay = 0;
};

// Runs the stabiliser (and the reveal when asked); answers the texture later passes read as
// the input: the new stabilised input, or the host's texture when the targets cannot be made.
GLuint run_stabiliser(Stabiliser& stab, Programs& programs, const StabiliserInputs& in,
                      const ffgl::FFGLScreenQuad& quad);
// A frame without stabilisation: the next one restarts the warm-up.
void pause_stabiliser(Stabiliser& stab);
void free_stabiliser(Stabiliser& stab);

// Size of the stabilised copy: the hardware area, no larger than the scaled output.
Size stabilisation_size(int hardwareWidth, int hardwareHeight, float scale, Size scaled);

}  // namespace framework::pipeline
