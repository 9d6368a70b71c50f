// The effect framework every effect of the family derives from. For now it keeps the effect clock,
// finishes the parameter list and draws the main program over the input into the host's framebuffer.
#pragma once

#include <string>

#include "ffgl/qs_plugin.h"
#include "framework/effect_clock.h"

class FXBase : public ffglqs::Effect {
 public:
  // Answers failure without an input texture or with a null first input; draws nothing then.
  ffgl::FFUInt32 renderFrame(const ffgl::ProcessOpenGLStruct& frame) override;

  // Hooks the frame calls with the main program current.
  virtual void bindEffectUniforms(GLuint program) { (void)program; }
  virtual void unbindEffectUniforms(GLuint program) { (void)program; }
  virtual void afterFieldPasses() {}
  virtual void bindBrandUniforms(GLuint program) { (void)program; }
  virtual void unbindBrandUniforms(GLuint program) { (void)program; }

 protected:
  FXBase();
  // Called last in the most derived constructor, once every parameter is declared: shows each
  // parameter to the host with spaces for underscores and takes the effect's fragment text.
  void setupEffect(const std::string& effectText);

  ffglqs::ClockStep advanceClock() override;

 private:
  fx::EffectClock clock_;
};
