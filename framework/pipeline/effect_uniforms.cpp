/*
 * Gives the effect's pre-pass and state programs the same text and uniforms as its main program.
 * complete_effect_text wraps the effect text with the effect input declarations and the plugin's
 * parameters. set_effect_uniforms then fills in the plugin's standard values and each parameter's
 * own uniform.
 */
#include "framework/pipeline/effect_uniforms.h"

#include "ffgl/program_text.h"
#include "ffgl/scoped_bindings.h"

namespace framework::pipeline {

std::string complete_effect_text(const ffgl::Plugin& plugin, const std::string& text) {
  return ffgl::complete_fragment_text(ffgl::kEffectInputDeclarations, plugin.params(), text);
}

void set_effect_uniforms(const ffgl::Plugin& plugin, GLuint program) {
  // Each uniform location is looked up by name on every call, and nothing is cached between
  // frames.
  auto location = [program](const std::string& name) { return glGetUniformLocation(program, name.c_str()); };
  glProgramUniform1f(program, location("time"), plugin.time());
  glProgramUniform1f(program, location("deltaTime"), plugin.deltaTime());
  glProgramUniform1i(program, location("frame"), plugin.frame());
  glProgramUniform2f(program, location("resolution"), static_cast<float>(plugin.viewport().width),
                     static_cast<float>(plugin.viewport().height));
  glProgramUniform1f(program, location("bpm"), plugin.bpm());
  glProgramUniform1f(program, location("phase"), plugin.barPhase());

  // Parameters set their own uniforms on the current program.
  ffgl::ScopedShaderProgramActivation use(program);
  for (const auto& param : plugin.params()) param->setUniform(location(param->name()));
}

}  // namespace framework::pipeline
