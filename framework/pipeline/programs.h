// The programs of the framework's passes. Shared with other instances on the context through
// the program cache; compiled by setupGL except reveal and copy, which are built on first use.
#pragma once

#include <string>

#include "framework/pipeline/frame_settings.h"
#include "gl/gl.h"

namespace framework::pipeline {

struct Programs {
  GLuint mask = 0, blur = 0, motion = 0, state = 0, pre = 0, historyCopy = 0;
  GLuint physics = 0, stabiliser = 0, smoothing = 0, inertia = 0;
  GLuint reveal = 0, copy = 0;
  // A lazily built program that failed is not tried again until the programs are released.
  bool revealFailed = false, copyFailed = false;
};

// Compiles the programs the switches ask for, in the pipeline's order; false at the first
// failure (what was made stays, for release_programs). The state and pre-pass texts come
// completed with the host header and parameter uniforms and use the effect's vertex program.
bool compile_programs(Programs& programs, const Switches& switches, const std::string& stateText,
                      const std::string& preText);
bool ensure_reveal_program(Programs& programs);
bool ensure_copy_program(Programs& programs);
void release_programs(Programs& programs);

}  // namespace framework::pipeline
