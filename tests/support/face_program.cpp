/*
 * Compiles a program from the shared vertex text and a fragment text completed with declarations
 * for every Face, logo and framework parameter, then lets a test set uniforms, attach textures and
 * render frames. The constructor uploads each parameter's starting value once; param changes one
 * value on its object and re-uploads it, while set, set_int and set_vec4s write raw uniforms by
 * name. Textures made by texture stay owned by the object until destruction, and draw renders the
 * quad into a throwaway float framebuffer and returns its pixels.
 */
#include "tests/support/face_program.h"

#include <gtest/gtest.h>

#include "brand/brand_params.h"
#include "face/parameters.h"
#include "ffgl/program_text.h"
#include "ffgl/shader_compiler.h"
#include "framework/framework_params.h"

namespace face_test {

namespace {

// Keeps the test's textures off the units the programs sample.
constexpr GLenum kScratchUnit = GL_TEXTURE0 + 20;

}  // namespace

// Each part's declared entries hand over their param objects, so the list order is face, then
// logo, then framework, exactly as appended below.
std::vector<std::unique_ptr<ffgl::Param>> face_parameter_objects() {
  std::vector<std::unique_ptr<ffgl::Param>> all;
  auto append = [&all](auto part) {
    for (auto& declared : part) all.push_back(std::move(declared.param));
  };
  append(face::face_parameters());
  append(brand::logo_parameters(1));
  append(framework::framework_parameters(true, true, 2));
  return all;
}

FaceProgram::FaceProgram(const std::string& text) : params_(face_parameter_objects()) {
  program_ = ffgl::build_program(ffgl::kVertexText,
                                 ffgl::complete_fragment_text(ffgl::kEffectInputDeclarations, params_, text), &error_);
  // Stops before touching any uniform if the program did not build or the quad could not be set
  // up.
  if (program_ == 0 || !quad_.initialise()) return;
  glUseProgram(program_);
  // Uploads each parameter's starting value under its own name, so a fresh program matches the
  // defaults.
  for (const auto& p : params_) p->setUniform(glGetUniformLocation(program_, p->name().c_str()));
  glUniform2f(glGetUniformLocation(program_, "maxUV"), 1.0f, 1.0f);
}

FaceProgram::~FaceProgram() {
  quad_.release();
  if (program_) glDeleteProgram(program_);
  glDeleteTextures(static_cast<GLsizei>(textures_.size()), textures_.data());
  glUseProgram(0);
}

// Only the first parameter with a matching name is changed, at value index 0; an unknown name
// records a non-fatal test failure and changes nothing.
void FaceProgram::param(const std::string& name, float value) {
  for (const auto& p : params_) {
    if (p->name() != name) continue;
    p->setFloat(0, value);
    glUseProgram(program_);
    p->setUniform(glGetUniformLocation(program_, name.c_str()));
    return;
  }
  ADD_FAILURE() << "Face has no parameter " << name;
}

void FaceProgram::set(const char* uniform, float x) {
  glUseProgram(program_);
  glUniform1f(glGetUniformLocation(program_, uniform), x);
}

void FaceProgram::set(const char* uniform, float x, float y) {
  glUseProgram(program_);
  glUniform2f(glGetUniformLocation(program_, uniform), x, y);
}

void FaceProgram::set_int(const char* uniform, int x) {
  glUseProgram(program_);
  glUniform1i(glGetUniformLocation(program_, uniform), x);
}

void FaceProgram::set_vec4s(const char* uniform, const std::vector<Vec4>& values) {
  glUseProgram(program_);
  glUniform4fv(glGetUniformLocation(program_, uniform), static_cast<GLsizei>(values.size()), values[0].data());
}

void FaceProgram::texture(const char* sampler, int unit, int width, int height,
                          const std::vector<std::array<unsigned char, 4>>& texels) {
  GLuint texture = 0;
  // The upload binds on the scratch unit so the bind glTexImage2D needs does not replace whatever
  // a sampler reads; the texture is then bound on the requested unit and unit 0 is made active
  // again.
  glActiveTexture(kScratchUnit);
  glGenTextures(1, &texture);
  textures_.push_back(texture);
  glBindTexture(GL_TEXTURE_2D, texture);
  glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA8, width, height, 0, GL_RGBA, GL_UNSIGNED_BYTE, texels.data());
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_NEAREST);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_NEAREST);
  glBindTexture(GL_TEXTURE_2D, 0);
  glActiveTexture(GL_TEXTURE0 + unit);
  glBindTexture(GL_TEXTURE_2D, texture);
  glActiveTexture(GL_TEXTURE0);
  set_int(sampler, unit);
}

std::vector<Vec4> FaceProgram::draw(int width, int height) {
  GLuint target = 0, framebuffer = 0;
  glActiveTexture(kScratchUnit);
  glGenTextures(1, &target);
  glBindTexture(GL_TEXTURE_2D, target);
  // A 32-bit float target keeps results below 0, above 1 and finer than 8-bit steps, so tests see
  // the shader's output unquantised.
  glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA32F, width, height, 0, GL_RGBA, GL_FLOAT, nullptr);
  glBindTexture(GL_TEXTURE_2D, 0);
  glActiveTexture(GL_TEXTURE0);
  glGenFramebuffers(1, &framebuffer);
  glBindFramebuffer(GL_FRAMEBUFFER, framebuffer);
  glFramebufferTexture2D(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_TEXTURE_2D, target, 0);
  glViewport(0, 0, width, height);
  glUseProgram(program_);
  quad_.draw();
  // Holds width * height pixels of four floats, matching the RGBA float read below; the product is
  // taken in size_t.
  std::vector<Vec4> pixels(static_cast<size_t>(width) * height);
  glReadPixels(0, 0, width, height, GL_RGBA, GL_FLOAT, pixels.data());
  // The default framebuffer is bound again, but the viewport is left at width x height.
  glBindFramebuffer(GL_FRAMEBUFFER, 0);
  glDeleteFramebuffers(1, &framebuffer);
  glDeleteTextures(1, &target);
  return pixels;
}

}  // namespace face_test
