// Evaluates functions of the shared shader library (and of a library a layer adds after it) on the
// GL implementation, one case per pixel. The test supplies `vec4 evaluate(vec4 a, vec4 b, vec4 c,
// vec4 d)`; it becomes the effect text of a main program assembled exactly as an effect's (switch
// block, safe-math block, libraries, wrapper main) behind a header like the host layer's, so every
// call is rewritten to the safe versions as in a real program. Each case's four inputs arrive
// through a float texture, so NaN and infinity can be passed; each result is read back from an
// RGBA32F target.
#pragma once

#include <array>
#include <string>
#include <vector>

#include "framework/assembly/effect_programs.h"
#include "gl/gl.h"

namespace shaderlib_test {

using Vec4 = std::array<float, 4>;

struct Inputs {
  Vec4 a{}, b{}, c{}, d{};
};

// A float texture for a sampler the library reads (RGBA32F, rows bottom first).
class Texture {
 public:
  Texture(int width, int height, const std::vector<Vec4>& texels, bool linear);
  ~Texture();
  Texture(const Texture&) = delete;
  Texture& operator=(const Texture&) = delete;
  GLuint id() const { return id_; }

 private:
  GLuint id_ = 0;
};

class LibraryProgram {
 public:
  explicit LibraryProgram(const std::string& evaluate_source, const framework::ProgramExtension& extension = {});
  ~LibraryProgram();
  LibraryProgram(const LibraryProgram&) = delete;
  LibraryProgram& operator=(const LibraryProgram&) = delete;

  // Empty when the program compiled and linked, else the GL log.
  const std::string& error() const { return error_; }

  void set(const char* uniform, float x);
  void set(const char* uniform, float x, float y);
  void set(const char* uniform, float x, float y, float z, float w);
  void set_int(const char* uniform, int x);
  // Binds texture to the texture unit of the named sampler (the units of the product's main pass).
  void bind(const char* sampler, const Texture& texture);

  // One result per case, in order.
  std::vector<Vec4> run(const std::vector<Inputs>& cases);

 private:
  GLuint program_ = 0;
  GLuint vertexArray_ = 0;
  GLuint quad_ = 0;
  std::string error_;
};

// Builds a fragment program text the way the host layer does: its header, one uniform per
// framework parameter, then body. Shared with the compile tests of whole assembled programs.
std::string with_host_header(const std::string& body);

// Compiles and links a fragment text behind the host layer's vertex program; empty on success.
std::string link_error(const std::string& fragment_text);

}  // namespace shaderlib_test
