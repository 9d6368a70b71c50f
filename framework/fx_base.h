// The effect framework every effect of the family derives from: its configuration switches, the
// parameters it appends after the effect's own, the program texts it assembles from the effect's
// GLSL and the shared library, the effect clock and the frame.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

#include "ffgl/qs_plugin.h"
#include "framework/debris/debris.h"
#include "framework/effect_clock.h"
#include "framework/perf/frame_perf.h"
#include "framework/pipeline/pipeline.h"

class FXBase : public ffglqs::Effect {
 public:
  // Compiles the framework's pass programs (and the pre-pass and state programs when switched
  // on); the first failure fails the instantiation. Makes no render target.
  ffgl::FFUInt32 setupGL() override;
  // The frame pipeline: stabiliser and reveal, the field and physics passes, history, pre-pass
  // and state, then the main pass into the host's framebuffer, a scaled target or the debris
  // step, which composites it with the pieces. Answers failure, drawing nothing, without an
  // input texture, with a null first input or when the fields cannot be made.
  ffgl::FFUInt32 renderFrame(const ffgl::ProcessOpenGLStruct& frame) override;
  // Frees every framework program and target and resets the pipeline, so a later setupGL and
  // frame rebuild everything.
  void releaseGL() override;

  // The pipeline's programs and targets as the last frame left them, for effects and tests that
  // read them back.
  const pipeline::PipelineState& pipelineState() const { return pipeline_; }
  const debris::DebrisState& debrisState() const { return debris_; }

  // Hooks the frame calls with the main program current.
  virtual void bindEffectUniforms(GLuint program) { (void)program; }
  virtual void unbindEffectUniforms(GLuint program) { (void)program; }
  virtual void afterFieldPasses() {}
  virtual void bindBrandUniforms(GLuint program) { (void)program; }
  virtual void unbindBrandUniforms(GLuint program) { (void)program; }

  // Parameters by name, as the effect and the framework read them back at run time.
  bool hasParam(std::string_view name) const;
  // The current value of a range, option (its index), bool (0 or 1) parameter; absent when no
  // parameter of that name holds a number.
  float paramValue(std::string_view name, float absent = 0.0f) const;
  // An option's index: the value rounded to the nearest whole number, halves away from zero.
  long optionIndex(std::string_view name, long absent = 0) const;
  // A text or file parameter's current text; empty when there is none of that name.
  std::string paramText(std::string_view name) const;

  // The assembled fragment texts (before the host layer's header); the pre-pass and state texts
  // are empty unless the effect switched them on.
  const std::string& mainProgramText() const { return mainText_; }
  const std::string& prePassProgramText() const { return prePassText_; }
  const std::string& stateProgramText() const { return stateText_; }

  // Configuration; none changes after construction. An effect sets the pipeline's switches in its
  // constructor (the brand layer sets branded) before setupEffect, which sets the two below.
  // historyDelay is in seconds, for an effect without a Delay parameter.
  pipeline::Switches config;
  bool make3D = false;
  int32_t autoMaterialPreset = 0;  // 0..9

 protected:
  FXBase();
  // Called last in the most derived constructor, once the effect's and the brand's parameters are
  // declared: appends the framework's parameters (the motion group only with config.motionFields),
  // shows every parameter with spaces for underscores, and assembles the main program (and the
  // pre-pass and state programs when switched on) around effectText. maskDefaults picks the Scope
  // and Mask_Source defaults.
  void setupEffect(const std::string& effectText, bool offer3D, int32_t materialPreset, int32_t maskDefaults);

  ffglqs::ClockStep advanceClock() override;

 private:
  // Host index of the named parameter; paramCount() when there is none.
  ffgl::FFUInt32 findParam(std::string_view name) const;

  pipeline::Switches pipelineSwitches() const;
  pipeline::FrameValues frameValues() const;
  // Seconds between history captures: the effect's Delay parameter (at least 0.02) if it has one.
  float historyInterval() const;
  debris::StepInputs debrisInputs(const pipeline::Switches& switches) const;
  void drawMainPass(const pipeline::Switches& switches, const pipeline::RenderTarget* offscreen,
                    const pipeline::MainPassInputs& in);

  fx::EffectClock clock_;
  std::string mainText_, prePassText_, stateText_;
  pipeline::PipelineState pipeline_;
  debris::DebrisState debris_;
  perf::FramePerf perf_;
};
