/*
 * Implements the shared effect base that every effect of the family derives from. Setup at
 * construction declares the framework's parameters after the effect's and assembles the program
 * texts. setupGL compiles those texts, and renderFrame runs each frame through the stabiliser, the
 * field passes, history, pre-pass, state and the main pass, then either a scaled blit or the
 * debris step. Each frame's parameter values are read by recorded host index through frameValues,
 * and FrameValues defaults fill in any parameter that was left out. programVariant packs the three
 * wrapper branches into the low bits with the effect's own value above them, and variantText reads
 * the same layout back.
 */
#include "framework/fx_base.h"

#include <algorithm>
#include <cmath>
#include <optional>

#include "ffgl/scoped_bindings.h"
#include "framework/assembly/effect_programs.h"
#include "framework/framework_params.h"
#include "framework/perf/pass_timing.h"
#include "framework/pipeline/effect_uniforms.h"
#include "platform/platform.h"
#include "platform/rounding.h"

using namespace ffgl;

namespace {

// An effect may declare a parameter of this name to set the time between history captures.
constexpr std::string_view kDelayName = "Delay";

}  // namespace

// The clock starts at construction, so System mode counts seconds from the moment the instance was
// made.
FXBase::FXBase() : clock_(framework::start_effect_clock(platform::system_clock_ns())) {}

void FXBase::setupEffect(const std::string& effectText, bool offer3D, int32_t materialPreset, int32_t maskDefaults) {
  // The preset is forced into the material row range: 12 becomes 9, and -1 becomes 0.
  autoMaterialPreset = std::clamp<int32_t>(materialPreset, 0, 9);
  make3D = offer3D;
  // Delay is searched for before the framework's parameters are appended, so only the effect's own
  // parameters, already declared by this point, can match.
  delayParam_ = findParam(kDelayName);
  for (auto& declared : framework::framework_parameters(config.motionFields, make3D, maskDefaults))
    declareParam(std::move(declared), frameworkParams_);

  // This loop runs after the append, so the framework's parameters get display names too.
  for (FFUInt32 i = 0; i < paramCount(); ++i)
    setParamDisplayName(i, framework::display_name(paramRecord(i)->name), false);

  effectText_ = effectText;
  // effectText_ is kept so that variantText can later rebuild the main program with other
  // branches.
  mainText_ = framework::main_program_text(effectText, offeredBranches(), programExtension);
  setFragmentShader(mainText_);
  if (config.usePrePass) prePassText_ = framework::pre_pass_program_text(effectText, programExtension);
  if (config.useState) stateText_ = framework::state_program_text(effectText, programExtension);
}

// Linear search on the exact name, and the first match wins.
FFUInt32 FXBase::findParam(std::string_view name) const {
  for (FFUInt32 i = 0; i < paramCount(); ++i) {
    if (paramRecord(i)->name == name) return i;
  }
  return framework::kUndeclared;
}

float FXBase::paramValue(FFUInt32 index, float absent) const {
  float value = absent;
  return getFloatParameter(index, &value) == FF_SUCCESS ? value : absent;
}

// Rounding to nearest: a stored 1.6 reads as option 2.
long FXBase::optionIndex(FFUInt32 index, long absent) const {
  float value = 0;
  return getFloatParameter(index, &value) == FF_SUCCESS ? std::lround(value) : absent;
}

std::string FXBase::paramText(FFUInt32 index) const {
  const char* text = getTextParameter(index);
  return text ? text : "";
}

// Bit 0 is generic inertia, bit 1 is make3D, bit 2 is motion fields, and the effect's value starts
// at bit 3. Generic inertia and motion taken with effect variant 1 give 1|4|8 = 13.
uint32_t FXBase::programVariant() const {
  const framework::ProgramSwitches taken = framework::pipeline::taken_branches(offeredBranches(), frameValues());
  return (taken.genericInertia ? 1u : 0u) | (taken.make3D ? 2u : 0u) | (taken.motionFields ? 4u : 0u) |
         effectVariant() << 3;
}

std::string FXBase::variantText(uint32_t variant) const {
  // Reverses the programVariant layout: 13 gives inertia on, 3D off, motion on and effect variant
  // 1, whose defines are placed ahead of the main text.
  const framework::ProgramSwitches taken{(variant & 1u) != 0, (variant & 2u) != 0, (variant & 4u) != 0};
  return effectVariantDefines(variant >> 3) + framework::main_program_text(effectText_, taken, programExtension);
}

// Called once per processed frame; each call moves the clock and yields that frame's time and
// step.
ffgl::ClockStep FXBase::advanceClock() {
  framework::advance_effect_clock(clock_, framework::process_clock_mode(), platform::system_clock_ns(), hostTime());
  return {clock_.time, clock_.deltaTime};
}

// The state and pre-pass texts are completed only when switched on; otherwise empty strings are
// passed, and any compile failure answers FF_FAIL.
FFUInt32 FXBase::setupGL() {
  const std::string state =
      config.useState ? framework::pipeline::complete_effect_text(*this, stateText_) : std::string();
  const std::string pre =
      config.usePrePass ? framework::pipeline::complete_effect_text(*this, prePassText_) : std::string();
  return framework::pipeline::compile_programs(pipeline_.programs, pipelineSwitches(), state, pre) ? FF_SUCCESS
                                                                                                   : FF_FAIL;
}

void FXBase::releaseGL() {
  framework::pipeline::release_pipeline(pipeline_);
  framework::debris::release_debris(debris_);
  framework::perf::release_frame_perf(perf_);
}

framework::pipeline::Switches FXBase::pipelineSwitches() const {
  framework::pipeline::Switches s = config;
  // The history frame count is clamped to 0 .. 4: a configured 6 becomes 4, and 0 or less means
  // run_history is skipped.
  s.historyFrames = std::clamp(s.historyFrames, 0, 4);
  return s;
}

// Each value starts at the FrameValues default and keeps it when the parameter was left out or
// cannot be read. Material goes through optionIndex, so it is rounded to a whole option index.
framework::pipeline::FrameValues FXBase::frameValues() const {
  using framework::Param;
  framework::pipeline::FrameValues v;
  v.motionMode = frameworkValue(Param::motionMode, v.motionMode);
  v.motion = frameworkValue(Param::motion, v.motion);
  v.motionSens = frameworkValue(Param::motionSens, v.motionSens);
  v.motionDecay = frameworkValue(Param::motionDecay, v.motionDecay);
  v.studio3D = frameworkValue(Param::studio3D, v.studio3D);
  v.debris = frameworkValue(Param::debris, v.debris);
  v.collide = frameworkValue(Param::collide, v.collide);
  v.ground = frameworkValue(Param::ground, v.ground);
  v.material = optionIndex(paramIndex(Param::material), v.material);
  v.edgeSmooth = frameworkValue(Param::edgeSmooth, v.edgeSmooth);
  v.inertia = frameworkValue(Param::inertia, v.inertia);
  v.scope = frameworkValue(Param::scope, v.scope);
  v.maskSource = frameworkValue(Param::maskSource, v.maskSource);
  v.lumaKey = frameworkValue(Param::lumaKey, v.lumaKey);
  v.renderScale = frameworkValue(Param::renderScale, v.renderScale);
  return v;
}

framework::debris::StepInputs FXBase::debrisInputs(const framework::pipeline::Switches& switches,
                                                   const framework::pipeline::FrameValues& values) const {
  const framework::pipeline::Fields& fields = pipeline_.fields;
  framework::debris::StepInputs in;
  // The step uses the field passes' frame interval rather than the effect clock's deltaTime.
  in.dt = fields.clock.fieldDt;
  in.amount = values.debris;
  in.inertia = values.inertia;
  in.collide = values.collide;
  in.ground = values.ground;
  // Options 0 and 1 take autoMaterialPreset; option 4 picks row 2.
  in.row = framework::debris::material_row(values.material, autoMaterialPreset);
  in.physTex = fields.physics.newest().texture;
  in.fieldTex = fields.smoothed.newest().texture;
  in.useMotion = switches.motionFields;
  // Without motion fields, the smoothed field stands in as motionTex, and useMotion records that
  // it is not motion.
  in.motionTex = switches.motionFields ? fields.motion.newest().texture : in.fieldTex;
  return in;
}

float FXBase::historyInterval() const {
  // A Delay of 0 gives 0.02 s. Without a Delay parameter, config.historyDelay is used as it
  // stands.
  return delayParam_ != framework::kUndeclared ? std::max(0.02f, paramValue(delayParam_)) : config.historyDelay;
}

FFUInt32 FXBase::renderFrame(const ProcessOpenGLStruct& frame) {
  using namespace framework::pipeline;
  // A missing or null first input is rejected before any GL state is touched.
  if (frame.numInputTextures < 1 || !frame.inputTextures || !frame.inputTextures[0]) return FF_FAIL;
  const FFGLTextureStruct& texture = *frame.inputTextures[0];
  // Without a hardware size there is no image to sample (and maxUV would divide by zero); without a
  // visible size there is no picture, and every texture coordinate would divide by zero.
  if (texture.HardwareWidth == 0 || texture.HardwareHeight == 0 || texture.Width == 0 || texture.Height == 0) {
    return FF_FAIL;
  }
  const FrameInput input{texture.Handle, static_cast<int>(texture.Width), static_cast<int>(texture.Height),
                         static_cast<int>(texture.HardwareWidth), static_cast<int>(texture.HardwareHeight)};
  const Switches switches = pipelineSwitches();
  const FrameValues values = frameValues();
  PipelineState& ps = pipeline_;

  // Fields follow the stored viewport.
  if (!ensure_fields(ps.fields, switches, field_size(viewport().width, viewport().height))) return FF_FAIL;

  // The output follows the GL viewport the host set.
  GLint hostViewport[4] = {0, 0, 0, 0};
  // The output size comes from the viewport the host set now, while the fields follow the stored
  // viewport() read just above.
  glGetIntegerv(GL_VIEWPORT, hostViewport);
  framework::perf::frame_perf_begin(perf_);
  const Size view{hostViewport[2], hostViewport[3]};
  // The Render_Scale option is rounded to an index and turned into a scale for this viewport, and
  // scaled_size applies that scale to both sides.
  const float scale = render_scale(platform::rnd(values.renderScale), view.width, view.height);
  const Size scaled = scaled_size(view.width, view.height, scale);
  const bool bigOutput = switches.genericInertia && big_output(scaled.width, scaled.height);
  framework::perf::pass_mark(framework::perf::kMarkStab);

  const FrameFactors factors = frame_factors(values, switches.motionFields, ps.fields.clock.fieldDt);
  GLuint source = input.texture;
  // When stabilising, the stabiliser's output replaces the host texture as the source for every
  // later pass; otherwise the stabiliser is paused.
  if (factors.stabilise) {
    StabiliserInputs stab;
    stab.hostTexture = input.texture;
    stab.hardwareWidth = input.hardwareWidth;
    stab.hardwareHeight = input.hardwareHeight;
    stab.scale = scale;
    stab.scaled = scaled;
    stab.reveal = factors.reveal;
    stab.amin = 1 - factors.edgeKeep;
    // Higher sensitivity lowers the threshold: Motion_Sens 0 gives 0.14, 1 gives 0.03, and the
    // default 0.6 gives 0.074.
    stab.threshold = 0.14f - 0.11f * values.motionSens;
    stab.decay = factors.motionDecay;
    source = run_stabiliser(ps.stabiliser, ps.programs, stab, quad());
  } else {
    pause_stabiliser(ps.stabiliser);
  }

  FieldPassInputs fields;
  fields.source = source;
  fields.maxU = input.maxU();
  fields.maxV = input.maxV();
  fields.factors = factors;
  fields.lumaKey = values.lumaKey;
  fields.edgeSmooth = values.edgeSmooth;
  fields.motionSens = values.motionSens;
  fields.inertia = values.inertia;
  fields.hostTime = hostTime();
  // The inertia pre-filter runs only for a big output with generic inertia and an Inertia above 0.
  fields.inertiaPreFilter = bigOutput && values.inertia > 0;
  // Height over width, with the width floored at 1: 1920 x 1080 gives 0.5625.
  fields.aspYX = static_cast<float>(view.height) / static_cast<float>(std::max(1, view.width));
  framework::perf::pass_mark(framework::perf::kMarkFields);
  // Debris needs a Material other than None (index 0) and a Debris amount above 0.001.
  // field_readers is told this so the field passes serve the debris step as well.
  const bool debrisWanted = values.material != 0 && values.debris > 0.001f;
  run_field_passes(ps.fields, ps.programs, fields,
                   field_readers(switches, taken_branches(offeredBranches(), values), debrisWanted), quad());
  framework::perf::pass_mark(framework::perf::kMarkHist);

  EffectPassInputs memory;
  memory.source = source;
  memory.maxU = input.maxU();
  memory.maxV = input.maxV();
  memory.viewport = view;
  memory.scaled = scaled;
  memory.scale = scale;
  memory.now = hostTime();
  memory.maskField = ps.fields.smoothed.newest().texture;
  memory.motionField = ps.fields.motion.newest().texture;
  memory.physField = ps.fields.physics.newest().texture;
  memory.field = ps.fields.size;
  memory.beatClock = beat_clock(ps.bars, barPhase());
  memory.setEffectUniforms = [this](GLuint program) { set_effect_uniforms(*this, program); };
  // historyFrames has already been clamped here, so only 1 .. 4 frames reach run_history.
  if (switches.historyFrames > 0)
    run_history(ps.history, ps.programs.historyCopy, switches, historyInterval(), memory, quad());
  framework::perf::pass_mark(framework::perf::kMarkPre);
  if (switches.usePrePass) run_prepass(ps.pre, ps.programs.pre, switches, memory, quad());
  framework::perf::pass_mark(framework::perf::kMarkState);
  // The state pass reads the pre-pass target's texture and size.
  if (switches.useState)
    run_state(ps.state, ps.programs.state, switches, memory, ps.pre.target.texture, ps.pre.size, quad());

  // With debris the main pass draws offscreen and the debris step composites it with the pieces;
  // below full scale it draws into a pooled target and is scaled up afterwards.
  framework::perf::pass_mark(framework::perf::kMarkMain);
  const RenderTarget* offscreen = nullptr;
  // debris_prepare runs only when debris is wanted. If it fails, the frame falls through to the
  // scaled or direct path and draws without debris.
  const bool debris = debrisWanted && framework::debris::debris_prepare(debris_, scaled.width, scaled.height);
  // Three cases: the debris output target, a pooled target of the scaled size when the scale is
  // below full, or, when neither applies or the copy program or target cannot be had, the host
  // framebuffer directly.
  if (debris) {
    offscreen = &debris_.outputTarget();
    // The debris output takes the place of the scaled target, so the pooled one is given back.
    drop_pooled_target(ps.scaled);
  } else if (scale < 0.999f && ensure_copy_program(ps.programs) &&
             hold_pooled_target(ps.scaled, scaled.width, scaled.height, kPicture)) {
    offscreen = ps.scaled.target;
  } else {
    drop_pooled_target(ps.scaled);
  }

  MainPassInputs main;
  main.source = source;
  main.maxU = input.maxU();
  main.maxV = input.maxV();
  // The target size is set only for an offscreen draw; otherwise MainPassInputs keeps its default.
  main.offscreen = offscreen != nullptr;
  if (offscreen) main.target = {offscreen->width, offscreen->height};
  main.barPhase = barPhase();
  main.now = hostTime();
  main.bigOutput = bigOutput;
  drawMainPass(switches, offscreen, main);
  framework::perf::pass_mark(framework::perf::kMarkBlit);

  // Only the scaled path is blitted here, into the host framebuffer and viewport that
  // drawMainPass's scoped bindings restored on return.
  if (offscreen && !debris) {
    // Linear filtering does the upscale.
    const GLuint copy = ps.programs.copy;
    ffgl::ScopedShaderProgramActivation active(copy);
    BoundUnits units;
    units.bind(copy, "src", 0, offscreen->texture);
    quad().draw();
  }
  framework::perf::pass_mark(framework::perf::kMarkDebris);
  // The debris step composites the output target and the pieces into the host framebuffer.
  if (debris) framework::debris::debris_step(debris_, debrisInputs(switches, values), quad());

  framework::perf::frame_perf_end(perf_, view.width, view.height, scale);
  framework::perf::pass_frame_end();
  return FF_SUCCESS;
}

// Clears and binds the offscreen target and sets its viewport when one is given; otherwise the
// main program draws into whatever the host has bound.
void FXBase::drawMainPass(const framework::pipeline::Switches& switches,
                          const framework::pipeline::RenderTarget* offscreen,
                          const framework::pipeline::MainPassInputs& in) {
  // Kept optional so the bindings exist only for an offscreen draw; their destructors restore the
  // host's framebuffer and viewport when the function returns.
  std::optional<ffgl::ScopedFBOBinding> framebuffer;
  std::optional<ffgl::ScopedViewport> view;
  if (offscreen) {
    framework::pipeline::clear_target(*offscreen);
    framebuffer.emplace(offscreen->framebuffer);
    view.emplace(0, 0, offscreen->width, offscreen->height);
  }
  const GLuint program = mainProgram();
  framework::pipeline::BoundUnits units;
  framework::pipeline::bind_main_pass(units, program, pipeline_, switches, in);

  // The hooks find unit 1 active and leave it so; the host's active unit comes back after.
  GLint hostUnit = GL_TEXTURE0;
  // Saves the host's active texture unit before switching to unit 1, which the hooks expect to
  // find active.
  glGetIntegerv(GL_ACTIVE_TEXTURE, &hostUnit);
  glActiveTexture(GL_TEXTURE1);
  bindExtensionUniforms(program);
  bindEffectUniforms(program);
  quad().draw();
  unbindEffectUniforms(program);
  unbindExtensionUniforms(program);
  glActiveTexture(static_cast<GLenum>(hostUnit));
}
