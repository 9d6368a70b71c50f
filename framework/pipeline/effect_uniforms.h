// The pre-pass and state programs are the effect's own text, so they get the same header and
// parameter uniforms as the main program, declared and set by the parameters themselves.
#pragma once

#include <string>

#include "ffgl/qs_plugin.h"

namespace framework::pipeline {

// The effect's fragment text completed as the host layer completes the main program: header,
// input declarations, one uniform per parameter (colour groups as one vec3 / vec4), the text.
std::string complete_effect_text(const ffgl::Plugin& plugin, const std::string& text);

// Sets the standard uniforms (time, deltaTime, frame, resolution, bpm, phase) and every
// parameter uniform on program, which need not be current.
void set_effect_uniforms(const ffgl::Plugin& plugin, GLuint program);

}  // namespace framework::pipeline
