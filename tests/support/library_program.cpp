/*
 * Builds a program from an evaluate function and runs it once per case: inputs go into an n x 4
 * float texture, a full-screen quad is drawn into an n x 1 RGBA32F framebuffer, and each pixel is
 * read back as its case's result. Samplers are tied once to fixed units from a single table, and
 * bind puts a texture on the named sampler's unit. Textures are made on a scratch unit so the
 * tested samplers' bindings stay in place, and each method leaves unit 0 active.
 */
#include "tests/support/library_program.h"

#include <map>

#include "ffgl/program_text.h"
#include "ffgl/shader_compiler.h"

namespace shaderlib_test {

namespace {

// The case inputs: column i holds case i, rows 0..3 its inputs a..d.
const char* const kEvaluateMain = R"(
uniform sampler2D testInputs;
void main() {
    ivec2 at = ivec2(int(gl_FragCoord.x), 0);
    fragColor = evaluate(texelFetch(testInputs, at, 0), texelFetch(testInputs, at + ivec2(0, 1), 0),
                         texelFetch(testInputs, at + ivec2(0, 2), 0), texelFetch(testInputs, at + ivec2(0, 3), 0));
}
)";

// Textures are made and read back on a unit no sampler uses, so the bindings of the tested
// samplers stay in place.
constexpr GLenum kScratchUnit = GL_TEXTURE0 + 20;

// bind looks names up with map::at, so a sampler missing here throws std::out_of_range.
const std::map<std::string, int>& sampler_units() {
  static const std::map<std::string, int> units = {
      {"inputTexture", 0}, {"maskField", 1},  {"motionField", 3}, {"preTex", 4},    {"physField", 5},
      {"revealField", 6},  {"testInputs", 7}, {"stateTex", 8},    {"echoTex0", 9},  {"echoTex1", 10},
      {"echoTex2", 11},    {"echoTex3", 12},  {"brandLogo", 13},  {"brandTex", 14}, {"inertiaField", 15},
  };
  return units;
}

}  // namespace

std::string with_host_header(const std::string& body) {
  std::string text =
      "#version 410 core\n"
      "out vec4 fragColor;\n"
      "uniform vec2 resolution;\n"
      "uniform float time;\n"
      "uniform float deltaTime;\n"
      "uniform int frame;\n"
      "uniform float bpm;\n"
      "uniform float phase;\n"
      "in vec2 i_uv;\n"
      "uniform sampler2D inputTexture;\n";
  // Fifteen float uniforms, one per framework parameter, declared ahead of the body so the
  // assembled program can read them.
  for (const char* name :
       {"Motion_Mode", "Motion", "Motion_Sens", "Motion_Decay", "Studio_3D", "Debris", "Collide", "Ground", "Material",
        "Edge_Smooth", "Inertia", "Scope", "Mask_Source", "Luma_Key", "Render_Scale"}) {
    text += std::string("uniform float ") + name + ";\n";
  }
  return text + body;
}

std::string link_error(const std::string& fragment_text) {
  std::string error;
  // Only the error text matters, so a program that did build is deleted at once.
  GLuint program = ffgl::build_program(ffgl::kVertexText, fragment_text, &error);
  if (program) glDeleteProgram(program);
  return error;
}

Texture::Texture(int width, int height, const std::vector<Vec4>& texels, bool linear) {
  // Made on the scratch unit and unbound there, so no sampler unit's binding changes; unit 0 is
  // active again on return.
  glActiveTexture(kScratchUnit);
  glGenTextures(1, &id_);
  glBindTexture(GL_TEXTURE_2D, id_);
  glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA32F, width, height, 0, GL_RGBA, GL_FLOAT, texels.data());
  const GLint filter = linear ? GL_LINEAR : GL_NEAREST;
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, filter);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, filter);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
  glBindTexture(GL_TEXTURE_2D, 0);
  glActiveTexture(GL_TEXTURE0);
}

Texture::~Texture() { glDeleteTextures(1, &id_); }

LibraryProgram::LibraryProgram(const std::string& evaluate_source, const framework::ProgramExtension& extension) {
  // The framework features on, so the wrapper main is compiled too; with their parameters at 0
  // (their default after linking) it passes the evaluated colour through unchanged.
  const framework::ProgramSwitches switches{true, true, true};
  program_ = ffgl::build_program(
      ffgl::kVertexText,
      with_host_header(framework::main_program_text(evaluate_source + "\n" + kEvaluateMain, switches, extension)),
      &error_);
  // On a failed build error_ holds the log and the constructor stops before uniforms and the quad
  // are set up.
  if (!program_) return;
  glUseProgram(program_);
  // A sampler the linked program lacks has location -1, which glUniform1i ignores.
  for (const auto& [sampler, unit] : sampler_units())
    glUniform1i(glGetUniformLocation(program_, sampler.c_str()), unit);
  set("maxUV", 1.0f, 1.0f);
  set("resolution", 640.0f, 360.0f);

  // The host layer's quad: uv then position per vertex, uv (0, 0) at clip (-1, -1).
  const float quad[] = {0, 0, -1, -1, 0, 1, 0, 1, -1, 0, 1, 1, 1, 1, 0, 0, 0, -1, -1, 0, 1, 1, 1, 1, 0, 0, 1, -1, 1, 0};
  glGenVertexArrays(1, &vertexArray_);
  glBindVertexArray(vertexArray_);
  glGenBuffers(1, &quad_);
  glBindBuffer(GL_ARRAY_BUFFER, quad_);
  glBufferData(GL_ARRAY_BUFFER, sizeof quad, quad, GL_STATIC_DRAW);
  // Each vertex is five floats (20 bytes): uv at byte 0 for attribute 1, then a three-float
  // position at byte 8 for attribute 0, such as (-1, -1, 0).
  glVertexAttribPointer(0, 3, GL_FLOAT, GL_FALSE, 20, reinterpret_cast<void*>(8));
  glVertexAttribPointer(1, 2, GL_FLOAT, GL_FALSE, 20, nullptr);
  glEnableVertexAttribArray(0);
  glEnableVertexAttribArray(1);
  glBindVertexArray(0);
  glBindBuffer(GL_ARRAY_BUFFER, 0);
}

LibraryProgram::~LibraryProgram() {
  // Each handle is deleted only if it was made, so a constructor that stopped early leaves nothing
  // further to delete.
  if (program_) glDeleteProgram(program_);
  if (quad_) glDeleteBuffers(1, &quad_);
  if (vertexArray_) glDeleteVertexArrays(1, &vertexArray_);
}

void LibraryProgram::set(const char* uniform, float x) {
  // glUniform writes to the current program, so each setter makes it current first; an unknown
  // name's -1 location is ignored.
  glUseProgram(program_);
  glUniform1f(glGetUniformLocation(program_, uniform), x);
}

void LibraryProgram::set(const char* uniform, float x, float y) {
  glUseProgram(program_);
  glUniform2f(glGetUniformLocation(program_, uniform), x, y);
}

void LibraryProgram::set(const char* uniform, float x, float y, float z, float w) {
  glUseProgram(program_);
  glUniform4f(glGetUniformLocation(program_, uniform), x, y, z, w);
}

void LibraryProgram::set_int(const char* uniform, int x) {
  glUseProgram(program_);
  glUniform1i(glGetUniformLocation(program_, uniform), x);
}

void LibraryProgram::bind(const char* sampler, const Texture& texture) {
  glActiveTexture(GL_TEXTURE0 + sampler_units().at(sampler));
  glBindTexture(GL_TEXTURE_2D, texture.id());
  glActiveTexture(GL_TEXTURE0);
}

std::vector<Vec4> LibraryProgram::run(const std::vector<Inputs>& cases) {
  const int n = static_cast<int>(cases.size());
  // Row r, column i lands at r * n + i: with three cases, case 1's c is at index 7, which
  // kEvaluateMain fetches at (1, 2).
  std::vector<Vec4> table(static_cast<size_t>(n) * 4);
  for (int i = 0; i < n; ++i) {
    table[i] = cases[i].a;
    table[n + i] = cases[i].b;
    table[2 * n + i] = cases[i].c;
    table[3 * n + i] = cases[i].d;
  }
  Texture inputs(n, 4, table, false);
  bind("testInputs", inputs);

  GLuint target = 0, framebuffer = 0;
  glActiveTexture(kScratchUnit);
  glGenTextures(1, &target);
  glBindTexture(GL_TEXTURE_2D, target);
  glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA32F, n, 1, 0, GL_RGBA, GL_FLOAT, nullptr);
  glBindTexture(GL_TEXTURE_2D, 0);
  glActiveTexture(GL_TEXTURE0);
  glGenFramebuffers(1, &framebuffer);
  glBindFramebuffer(GL_FRAMEBUFFER, framebuffer);
  glFramebufferTexture2D(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_TEXTURE_2D, target, 0);

  // An n x 1 viewport gives case i the fragment with x = i, the column kEvaluateMain reads.
  glViewport(0, 0, n, 1);
  glUseProgram(program_);
  glBindVertexArray(vertexArray_);
  // Six vertices form the two triangles covering the viewport.
  glDrawArrays(GL_TRIANGLES, 0, 6);
  glBindVertexArray(0);

  std::vector<Vec4> results(n);
  // Read from the framebuffer still bound, one RGBA float pixel per case in case order.
  glReadPixels(0, 0, n, 1, GL_RGBA, GL_FLOAT, results.data());
  glBindFramebuffer(GL_FRAMEBUFFER, 0);
  glDeleteFramebuffers(1, &framebuffer);
  glDeleteTextures(1, &target);
  glUseProgram(0);
  return results;
}

}  // namespace shaderlib_test
