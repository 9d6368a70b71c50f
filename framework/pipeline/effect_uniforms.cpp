#include "framework/pipeline/effect_uniforms.h"

#include <vector>

#include "ffgl/program_text.h"

using namespace ffgl;

namespace pipeline {
namespace {

// A colour group is announced as consecutive records; the first (red or hue) carries the group's
// name and stands for the whole group, the others declare nothing of their own.
bool is_group_member(FFUInt32 type) {
  return type == FF_TYPE_GREEN || type == FF_TYPE_BLUE || type == FF_TYPE_SATURATION || type == FF_TYPE_BRIGHTNESS ||
         type == FF_TYPE_ALPHA;
}
bool is_bool(FFUInt32 type) { return type == FF_TYPE_BOOLEAN || type == FF_TYPE_EVENT; }

}  // namespace

std::string complete_effect_text(const ffglqs::Plugin& plugin, const std::string& text) {
  std::string declarations;
  for (FFUInt32 i = 0; i < plugin.paramCount(); ++i) {
    const ParamRecord& r = *plugin.paramRecord(i);
    if (is_group_member(r.type) || r.type == FF_TYPE_BUFFER) continue;
    const char* type = is_bool(r.type) ? "bool" : r.type == FF_TYPE_RED ? "vec3" : r.type == FF_TYPE_HUE ? "vec4" : "float";
    declarations += std::string("uniform ") + type + " " + r.name + ";\n";
  }
  return complete_fragment_text(kEffectInputDeclarations, {}, declarations + text);
}

void set_effect_uniforms(const ffglqs::Plugin& plugin, GLuint program) {
  auto location = [program](const std::string& name) { return glGetUniformLocation(program, name.c_str()); };
  glProgramUniform1f(program, location("time"), plugin.time());
  glProgramUniform1f(program, location("deltaTime"), plugin.deltaTime());
  glProgramUniform1i(program, location("frame"), plugin.frame());
  glProgramUniform2f(program, location("resolution"), static_cast<float>(plugin.viewport().width),
                     static_cast<float>(plugin.viewport().height));
  glProgramUniform1f(program, location("bpm"), plugin.bpm());
  glProgramUniform1f(program, location("phase"), plugin.barPhase());

  for (FFUInt32 i = 0; i < plugin.paramCount(); ++i) {
    const ParamRecord& r = *plugin.paramRecord(i);
    if (is_group_member(r.type) || r.type == FF_TYPE_BUFFER || is_text_type(r.type)) continue;
    std::vector<float> values;
    const FFUInt32 width = r.type == FF_TYPE_RED ? 3 : r.type == FF_TYPE_HUE ? 4 : 1;
    for (FFUInt32 c = 0; c < width; ++c) {
      float v = 0;
      plugin.getFloatParameter(i + c, &v);
      values.push_back(v);
    }
    const GLint at = location(r.name);
    if (is_bool(r.type)) {
      glProgramUniform1i(program, at, values[0] > 0.5f ? 1 : 0);
    } else if (width == 3) {
      glProgramUniform3f(program, at, values[0], values[1], values[2]);
    } else if (width == 4) {
      glProgramUniform4f(program, at, values[0], values[1], values[2], values[3]);
    } else {
      glProgramUniform1f(program, at, values[0]);
    }
  }
}

}  // namespace pipeline
