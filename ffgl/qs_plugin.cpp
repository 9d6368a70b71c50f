/*
 * Implements the shared plugin base. addParam turns each parameter into host slots, and the float
 * and text entry points route a host index to a parameter and component. initGL builds the main
 * program and quad. processOpenGL checks context and inputs, advances frame and clock, and picks
 * the program for the current variant. It then sets uniforms under a scoped draw state and
 * renders. Main programs are kept per variant in a list ordered from least to most recently used.
 */
#include "ffgl/qs_plugin.h"

#include <algorithm>

#include "ffgl/draw_state.h"
#include "ffgl/host_texture.h"
#include "ffgl/program_cache.h"
#include "ffgl/program_text.h"
#include "ffgl/scoped_bindings.h"
#include "platform/log.h"

using namespace ffgl;

namespace ffgl {
namespace {

bool inputs_are_live(const ProcessOpenGLStruct& frame) {
  // A null entry in the array is allowed and skipped; a null array with a nonzero count fails the
  // frame.
  if (frame.numInputTextures > 0 && !frame.inputTextures) return false;
  for (FFUInt32 i = 0; i < frame.numInputTextures; ++i) {
    const FFGLTextureStruct* texture = frame.inputTextures[i];
    if (texture && !is_live_2d_texture(texture->Handle)) return false;
  }
  return true;
}

}  // namespace

void Plugin::addParam(std::unique_ptr<Param> param) {
  std::vector<ParamRecord> records = param->records();
  // Each record becomes one host slot paired with its component number, in step with declareParam,
  // so slot i and record i describe the same parameter.
  for (size_t component = 0; component < records.size(); ++component) {
    declareParam(std::move(records[component]));
    slots_.push_back({param.get(), component});
  }
  params_.push_back(std::move(param));
}

const Plugin::Slot* Plugin::slot(FFUInt32 index) const { return index < slots_.size() ? &slots_[index] : nullptr; }

FFUInt32 Plugin::setFloatParameter(FFUInt32 index, float value) {
  const Slot* s = slot(index);
  if (!s || s->param->holdsText()) return FF_FAIL;
  s->param->setFloat(s->component, value);
  return FF_SUCCESS;
}

FFUInt32 Plugin::getFloatParameter(FFUInt32 index, float* value) const {
  const Slot* s = slot(index);
  if (!s || s->param->holdsText() || !value) return FF_FAIL;
  *value = s->param->getFloat(s->component);
  return FF_SUCCESS;
}

FFUInt32 Plugin::setTextParameter(FFUInt32 index, const char* text) {
  const Slot* s = slot(index);
  if (!s || !s->param->holdsText()) return FF_FAIL;
  s->param->setText(text ? text : "");
  return FF_SUCCESS;
}

const char* Plugin::getTextParameter(FFUInt32 index) const {
  const Slot* s = slot(index);
  if (!s || !s->param->holdsText()) return nullptr;
  // The pointer is into the parameter's own string and stays valid only until its next setText.
  return s->param->text().c_str();
}

FFUInt32 Plugin::initGL(const FFGLViewportStruct& viewport) {
  // Recorded before buildGL so that the deInitGL call on failure sees the same context and
  // releases what was built.
  context_ = gl::current_context_key();
  // Whatever buildGL made is released on any failure, a thrown one included.
  bool ready;
  try {
    ready = buildGL();
  } catch (...) {
    ready = false;
  }
  if (!ready) {
    deInitGL();
    return FF_FAIL;
  }
  resize(viewport);
  return FF_SUCCESS;
}

bool Plugin::buildGL() {
  if (!gl::load_entry_points()) return false;
  current_ = mainProgramFor(programVariant());
  if (!current_ || !quad_.initialise()) return false;
  return setupGL() == FF_SUCCESS;
}

const Plugin::MainProgram* Plugin::mainProgramFor(uint32_t variant) {
  const auto found =
      std::find_if(programs_.begin(), programs_.end(), [variant](const auto& built) { return built->variant == variant; });
  if (found != programs_.end()) {
    // Moves the hit to the back, keeping the list in least-to-most-recently-used order.
    // MainProgram lives behind unique_ptr, so current_ stays valid while entries move.
    std::rotate(found, found + 1, programs_.end());
    return programs_.back()->program != 0 ? programs_.back().get() : nullptr;
  }
  auto main = std::make_unique<MainProgram>();
  main->variant = variant;
  main->program = acquire_program(kVertexText, complete_fragment_text(inputDeclarations(), params_, variantText(variant)));
  const GLuint program = main->program;
  if (program == 0) {
    // Kept as failed: building it again every frame would stall the host each time.
    programs_.push_back(std::move(main));
    return nullptr;
  }
  main->standard.time = glGetUniformLocation(program, "time");
  main->standard.deltaTime = glGetUniformLocation(program, "deltaTime");
  main->standard.frame = glGetUniformLocation(program, "frame");
  main->standard.resolution = glGetUniformLocation(program, "resolution");
  main->standard.bpm = glGetUniformLocation(program, "bpm");
  main->standard.phase = glGetUniformLocation(program, "phase");
  // paramLocations is indexed like params_, which setUniforms relies on. A name the shader does
  // not use gives -1, which glUniform calls ignore.
  for (const auto& param : params_) main->paramLocations.push_back(glGetUniformLocation(program, param->name().c_str()));
  programs_.push_back(std::move(main));
  dropOldestPrograms();
  return programs_.back().get();
}

void Plugin::dropOldestPrograms() {
  auto built = [](const std::unique_ptr<MainProgram>& main) { return main->program != 0; };
  // Counts only built entries, so failed variants stay in the list and never displace a built
  // program. The first built entry is the least recently used.
  while (std::count_if(programs_.begin(), programs_.end(), built) > static_cast<std::ptrdiff_t>(kKeptPrograms)) {
    const auto oldest = std::find_if(programs_.begin(), programs_.end(), built);
    release_program((*oldest)->program);
    programs_.erase(oldest);
  }
}

void Plugin::releaseMainPrograms() {
  for (const auto& main : programs_) {
    if (main->program != 0) release_program(main->program);
  }
  programs_.clear();
  current_ = nullptr;
}

FFUInt32 Plugin::deInitGL() {
  // The names are this instance's only in its own context; in another they may be the host's.
  if (gl::current_context_key() != context_) {
    platform::log_once(
        "An instance was de-instantiated with another GL context current: its GL objects are left to its own "
        "context, which frees them when it is destroyed");
    return FF_SUCCESS;
  }
  releaseMainPrograms();
  quad_.release();
  releaseGL();
  return FF_SUCCESS;
}

void Plugin::setUniforms(const MainProgram& main) const {
  const StandardLocations& standard = main.standard;
  glUniform1f(standard.time, clock_.time);
  glUniform1f(standard.deltaTime, clock_.deltaTime);
  glUniform1i(standard.frame, frame_);
  glUniform2f(standard.resolution, static_cast<float>(viewport().width), static_cast<float>(viewport().height));
  glUniform1f(standard.bpm, bpm());
  glUniform1f(standard.phase, barPhase());
  for (size_t i = 0; i < params_.size(); ++i) params_[i]->setUniform(main.paramLocations[i]);
}

FFUInt32 Plugin::processOpenGL(const ProcessOpenGLStruct& frame) {
  // Our objects exist only in the context the instance was set up in.
  if (!current_ || gl::current_context_key() != context_) return FF_FAIL;
  if (!inputs_are_live(frame)) return FF_FAIL;
  if (!connected()) connect();
  // Wraps instead of overflowing after 2^31 frames.
  frame_ = static_cast<int32_t>(static_cast<uint32_t>(frame_) + 1u);
  clock_ = advanceClock();

  const MainProgram* main = mainProgramFor(programVariant());
  if (!main) return FF_FAIL;
  current_ = main;
  // Declared before the program activation, so on return the activation is undone first and the
  // draw state restored last.
  ScopedDrawState drawState;
  ffgl::ScopedShaderProgramActivation active(main->program);
  setUniforms(*main);
  updateFrame();
  const FFUInt32 result = renderFrame(frame);
  // Runs after renderFrame, so a trigger reaches this frame's uniforms as raised and then drops to
  // 0.
  for (const auto& param : params_) param->endFrame();
  return result;
}

// An effect has one input, so its fragment text gets i_uv and inputTexture.
std::string Effect::inputDeclarations() const { return kEffectInputDeclarations; }

}  // namespace ffgl
