#include "framework/fx_base.h"

#include <algorithm>
#include <cmath>

#include "ffgl/scoped_bindings.h"
#include "framework/assembly/program_text.h"
#include "framework/framework_params.h"
#include "platform/platform.h"

using namespace ffgl;

FXBase::FXBase() : clock_(fx::start_effect_clock(platform::system_clock_ns())) {}

void FXBase::setupEffect(const std::string& effectText, bool offer3D, int32_t materialPreset, int32_t maskDefaults) {
  autoMaterialPreset = std::clamp<int32_t>(materialPreset, 0, 9);
  // An effect with its own Motion_Sens drives motion itself: no framework motion parameters or passes.
  if (!hasParam("Motion_Sens")) {
    for (auto& param : framework::motion_parameters()) addParam(std::move(param));
    motionFields = true;
  }
  genericInertia = framework::generic_inertia_wanted(effectText);
  make3D = offer3D;
  for (auto& param : framework::framework_parameters(make3D, maskDefaults)) addParam(std::move(param));

  for (FFUInt32 i = 0; i < paramCount(); ++i) setParamDisplayName(i, framework::display_name(paramRecord(i)->name), false);

  mainText_ = framework::main_program_text(effectText, {genericInertia, make3D, motionFields, branded});
  setFragmentShader(mainText_);
  if (usePrePass) prePassText_ = framework::pre_pass_program_text(effectText);
  if (useState) stateText_ = framework::state_program_text(effectText);
}

FFUInt32 FXBase::findParam(std::string_view name) const {
  FFUInt32 i = 0;
  while (i < paramCount() && paramRecord(i)->name != name) ++i;
  return i;
}

bool FXBase::hasParam(std::string_view name) const { return findParam(name) < paramCount(); }

float FXBase::paramValue(std::string_view name, float absent) const {
  float value = absent;
  return getFloatParameter(findParam(name), &value) == FF_SUCCESS ? value : absent;
}

long FXBase::optionIndex(std::string_view name, long absent) const {
  float value = 0;
  return getFloatParameter(findParam(name), &value) == FF_SUCCESS ? std::lround(value) : absent;
}

std::string FXBase::paramText(std::string_view name) const {
  const char* text = getTextParameter(findParam(name));
  return text ? text : "";
}

ffglqs::ClockStep FXBase::advanceClock() {
  fx::advance_effect_clock(clock_, fx::process_clock_mode(), platform::system_clock_ns(), hostTime());
  return {clock_.time, clock_.deltaTime};
}

FFUInt32 FXBase::renderFrame(const ProcessOpenGLStruct& frame) {
  if (frame.numInputTextures < 1 || !frame.inputTextures || !frame.inputTextures[0]) return FF_FAIL;
  const FFGLTextureStruct& input = *frame.inputTextures[0];
  if (input.HardwareWidth == 0 || input.HardwareHeight == 0) return FF_FAIL;

  const GLuint program = mainProgram();
  glUniform2f(glGetUniformLocation(program, "maxUV"),
              static_cast<float>(input.Width) / static_cast<float>(input.HardwareWidth),
              static_cast<float>(input.Height) / static_cast<float>(input.HardwareHeight));
  glUniform1i(glGetUniformLocation(program, "inputTexture"), 0);

  ffglex::ScopedTextureBinding source(0, input.Handle);
  bindEffectUniforms(program);
  quad().draw();
  unbindEffectUniforms(program);
  return FF_SUCCESS;
}
