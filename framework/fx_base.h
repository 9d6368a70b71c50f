// The effect framework every effect of the family derives from: its configuration switches, the
// parameters it appends after the effect's own, the program texts it assembles from the effect's
// GLSL and the shared library, the effect clock and the frame.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

#include "ffgl/qs_plugin.h"
#include "framework/assembly/effect_programs.h"
#include "framework/debris/debris.h"
#include "framework/effect_clock.h"
#include "framework/framework_params.h"
#include "framework/perf/frame_perf.h"
#include "framework/pipeline/pipeline.h"

class FXBase : public ffgl::Effect {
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
  const framework::pipeline::PipelineState& pipelineState() const { return pipeline_; }
  const framework::debris::DebrisState& debrisState() const { return debris_; }

  // Hooks the frame calls with the main program current. A layer between the framework and the
  // effect binds the uniforms of its program extension around the effect's.
  virtual void bindEffectUniforms(GLuint program) { (void)program; }
  virtual void unbindEffectUniforms(GLuint program) { (void)program; }
  virtual void bindExtensionUniforms(GLuint program) { (void)program; }
  virtual void unbindExtensionUniforms(GLuint program) { (void)program; }

  // Parameters by host index, as each owner's table recorded it. The current value of a range,
  // option (its index), bool (0 or 1) parameter; absent when the index holds no number.
  float paramValue(ffgl::FFUInt32 index, float absent = 0.0f) const;
  // An option's index: the value rounded to the nearest whole number, halves away from zero.
  long optionIndex(ffgl::FFUInt32 index, long absent = 0) const;
  // A text or file parameter's current text; empty when the index holds none.
  std::string paramText(ffgl::FFUInt32 index) const;
  // Where a framework parameter landed; framework::kUndeclared for one this effect left out.
  ffgl::FFUInt32 paramIndex(framework::Param id) const { return frameworkParams_[id]; }

  // The assembled fragment texts (before the host layer's header); the pre-pass and state texts
  // are empty unless the effect switched them on.
  const std::string& mainProgramText() const { return mainText_; }
  const std::string& prePassProgramText() const { return prePassText_; }
  const std::string& stateProgramText() const { return stateText_; }

  // Configuration; none changes after construction. An effect sets the pipeline's switches in its
  // constructor (and a layer between it and the framework its program extension) before
  // setupEffect, which sets the two below. historyDelay is in seconds, for an effect without a
  // Delay parameter.
  framework::pipeline::Switches config;
  framework::ProgramExtension programExtension;
  bool make3D = false;
  int32_t autoMaterialPreset = 0;  // 0..9

 protected:
  FXBase();
  // Called last in the most derived constructor, once the effect's parameters (and those of a layer
  // between it and the framework) are declared: appends the framework's parameters (the motion group
  // only with config.motionFields), shows every parameter with spaces for underscores, and assembles
  // the main program (and the pre-pass and state programs when switched on) around effectText and
  // the program extension. maskDefaults picks the Scope and Mask_Source defaults.
  void setupEffect(const std::string& effectText, bool offer3D, int32_t materialPreset, int32_t maskDefaults);

  // Appends a parameter of an owner's table after those declared so far, recording where it landed.
  template <class Id>
  void declareParam(framework::Declared<Id> declared, framework::ParamIndices<Id>& indices) {
    indices[declared.id] = paramCount();
    addParam(std::move(declared.param));
  }
  // Host index of a parameter the effect declared under a name it gives at construction;
  // framework::kUndeclared when there is none.
  ffgl::FFUInt32 findParam(std::string_view name) const;

  ffgl::ClockStep advanceClock() override;

  // The effect's own share of the main program's variant (see programVariant): a value naming the
  // branches its parameters take, and the #define lines that leave the others out of its text.
  virtual uint32_t effectVariant() const { return 0; }
  virtual std::string effectVariantDefines(uint32_t variant) const { return (void)variant, std::string(); }

  uint32_t programVariant() const override;
  std::string variantText(uint32_t variant) const override;

 private:
  // The wrapper's branches the effect compiled in: its configuration and make3D.
  framework::ProgramSwitches offeredBranches() const { return {config.genericInertia, make3D, config.motionFields}; }
  framework::pipeline::Switches pipelineSwitches() const;
  float frameworkValue(framework::Param id, float absent) const { return paramValue(paramIndex(id), absent); }
  framework::pipeline::FrameValues frameValues() const;
  // Seconds between history captures: the effect's Delay parameter (at least 0.02) if it has one.
  float historyInterval() const;
  framework::debris::StepInputs debrisInputs(const framework::pipeline::Switches& switches,
                                             const framework::pipeline::FrameValues& values) const;
  void drawMainPass(const framework::pipeline::Switches& switches, const framework::pipeline::RenderTarget* offscreen,
                    const framework::pipeline::MainPassInputs& in);

  framework::ParamIndices<framework::Param> frameworkParams_;
  ffgl::FFUInt32 delayParam_ = framework::kUndeclared;
  framework::EffectClock clock_;
  std::string effectText_, mainText_, prePassText_, stateText_;
  framework::pipeline::PipelineState pipeline_;
  framework::debris::DebrisState debris_;
  framework::perf::FramePerf perf_;
};
