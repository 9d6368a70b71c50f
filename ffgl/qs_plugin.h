// The layer effects are written against: it owns the parameter objects, completes and compiles the
// main program, keeps the full-screen quad and the frame counter, sets the standard and parameter
// uniforms every frame, and calls the effect's hooks in the host's lifecycle order.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "ffgl/param.h"
#include "ffgl/plugin.h"
#include "ffgl/quad.h"
#include "gl/gl.h"

namespace ffgl {

struct ClockStep {
  float time = 0;
  float deltaTime = 0;
};

class Plugin : public CFFGLPlugin {
 public:
  ~Plugin() override = default;

  // The instance belongs to the GL context current here.
  ffgl::FFUInt32 initGL(const ffgl::FFGLViewportStruct& viewport) override;
  // With another context current nothing is released (one line in the host's log): the objects
  // go with their own context.
  ffgl::FFUInt32 deInitGL() override;
  // Fails from another context (before any GL call) and when an input is not a live 2D texture
  // (leaving no GL error). Otherwise draws with GL's default fixed-function state whatever the host
  // left set, and puts the host's back.
  ffgl::FFUInt32 processOpenGL(const ffgl::ProcessOpenGLStruct& frame) override;

  ffgl::FFUInt32 setFloatParameter(ffgl::FFUInt32 index, float value) override;
  ffgl::FFUInt32 getFloatParameter(ffgl::FFUInt32 index, float* value) const override;
  ffgl::FFUInt32 setTextParameter(ffgl::FFUInt32 index, const char* text) override;
  const char* getTextParameter(ffgl::FFUInt32 index) const override;

  // Hooks, in slot order. setupGL runs once the main program and quad exist; a failure fails the
  // instantiation. updateFrame and renderFrame run every frame with the main program current and
  // its uniforms set; renderFrame's answer is the frame's. releaseGL frees what setupGL and the
  // frames made; it also runs after a failed initialisation.
  virtual ffgl::FFUInt32 setupGL() { return ffgl::FF_SUCCESS; }
  virtual void updateFrame() {}
  virtual ffgl::FFUInt32 renderFrame(const ffgl::ProcessOpenGLStruct& frame) = 0;
  virtual void releaseGL() {}

  int32_t frame() const { return frame_; }
  float time() const { return clock_.time; }
  float deltaTime() const { return clock_.deltaTime; }
  // The main program of the frame being drawn (of the last one between frames).
  GLuint mainProgram() const { return current_ ? current_->program : 0; }
  // The declared parameters in order: their uniforms serve any further program of the effect.
  const std::vector<std::unique_ptr<Param>>& params() const { return params_; }
  const ffgl::FFGLScreenQuad& quad() const { return quad_; }

 protected:
  Plugin() = default;

  // Declares a parameter after those declared before it; its host records follow theirs.
  void addParam(std::unique_ptr<Param> param);
  // The effect's own fragment text: completed with the header and parameter uniforms in initGL.
  void setFragmentShader(std::string text) { fragmentText_ = std::move(text); }

  // Advances the effect clock; runs once per frame, after the frame counter is incremented.
  virtual ClockStep advanceClock() = 0;

  // Variants of the main program. A software GL runs every branch of a program, taken or not, so
  // an effect whose parameters switch whole branches off draws each frame with a program built for
  // its parameters: programVariant names the one the coming frame needs (read before its uniforms
  // are set), variantText gives that program's fragment text in place of setFragmentShader's.
  // Each variant is built on first use; the instance keeps the last few it used (kKeptPrograms),
  // so moving between a few styles builds nothing while a show that goes through them all holds
  // no more. The one for the parameters at initialisation is built then, so a text that does not
  // compile fails it.
  virtual uint32_t programVariant() const { return 0; }
  virtual std::string variantText(uint32_t variant) const { return (void)variant, fragmentText_; }
  // Declarations between the standard header and the parameter uniforms.
  virtual std::string inputDeclarations() const { return {}; }

 private:
  struct Slot {
    Param* param;
    size_t component;
  };
  struct StandardLocations {
    GLint time = -1, deltaTime = -1, frame = -1, resolution = -1, bpm = -1, phase = -1;
  };
  struct MainProgram {
    uint32_t variant = 0;
    GLuint program = 0;
    StandardLocations standard;
    std::vector<GLint> paramLocations;  // per parameter object
  };

  const Slot* slot(ffgl::FFUInt32 index) const;
  // The GL initialisation up to and including setupGL; false at the first failure.
  bool buildGL();
  static constexpr size_t kKeptPrograms = 4;
  // The program of variant, built when it is new, now the newest; null when it does not build.
  const MainProgram* mainProgramFor(uint32_t variant);
  // Releases the least recently used programs beyond kKeptPrograms.
  void dropOldestPrograms();
  void releaseMainPrograms();
  void setUniforms(const MainProgram& main) const;

  std::vector<std::unique_ptr<Param>> params_;
  std::vector<Slot> slots_;  // one per host parameter index
  std::string fragmentText_;
  std::vector<std::unique_ptr<MainProgram>> programs_;  // least recently used first
  const MainProgram* current_ = nullptr;
  // The context initGL ran in: frames and the GL release happen there only.
  const void* context_ = nullptr;
  ffgl::FFGLScreenQuad quad_;
  int32_t frame_ = 0;
  ClockStep clock_;
};

// A plugin that processes one input texture.
class Effect : public Plugin {
 protected:
  std::string inputDeclarations() const override;
};

}  // namespace ffgl
