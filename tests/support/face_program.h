// Runs one of Face's assembled programs the way the host layer completes it (header, one uniform
// per parameter), drawing the full-screen quad into a float target, with uniforms set by the test.
// Parameters start at their defaults.
#pragma once

#include <array>
#include <memory>
#include <string>
#include <vector>

#include "ffgl/param.h"
#include "ffgl/quad.h"
#include "gl/gl.h"

namespace face_test {

using Vec4 = std::array<float, 4>;

// Face's 60 parameters as objects, in host order: its own, the logo's, the framework's.
std::vector<std::unique_ptr<ffgl::Param>> face_parameter_objects();

class FaceProgram {
 public:
  // text: Face's main or pre-pass program text.
  explicit FaceProgram(const std::string& text);
  ~FaceProgram();
  FaceProgram(const FaceProgram&) = delete;
  FaceProgram& operator=(const FaceProgram&) = delete;

  // Empty when the program compiled and linked, else the GL log.
  const std::string& error() const { return error_; }

  void param(const std::string& name, float value);
  void set(const char* uniform, float x);
  void set(const char* uniform, float x, float y);
  void set_int(const char* uniform, int x);
  void set_vec4s(const char* uniform, const std::vector<Vec4>& values);
  // An RGBA8 texture (rows bottom first, nearest filtering) bound on unit for the named sampler;
  // inputTexture takes unit 0 and is read with maxUV 1.
  void texture(const char* sampler, int unit, int width, int height,
               const std::vector<std::array<unsigned char, 4>>& texels);

  // Draws a width x height frame and reads it back, rows bottom first. The test sets resolution.
  std::vector<Vec4> draw(int width, int height);

 private:
  std::vector<std::unique_ptr<ffgl::Param>> params_;
  GLuint program_ = 0;
  std::vector<GLuint> textures_;
  ffgl::FFGLScreenQuad quad_;
  std::string error_;
};

}  // namespace face_test
