#include "framework/fx_base.h"

#include <algorithm>

#include "ffgl/scoped_bindings.h"
#include "platform/platform.h"

using namespace ffgl;

FXBase::FXBase() : clock_(fx::start_effect_clock(platform::system_clock_ns())) {}

void FXBase::setupEffect(const std::string& effectText) {
  for (FFUInt32 i = 0; i < paramCount(); ++i) {
    std::string shown = paramRecord(i)->name;
    std::replace(shown.begin(), shown.end(), '_', ' ');
    setParamDisplayName(i, shown, false);
  }
  setFragmentShader(effectText);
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
