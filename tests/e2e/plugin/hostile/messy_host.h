// A host as careless as real ones: before every frame it leaves its own objects bound and non-default
// settings everywhere, and after the frame it compares every piece of that GL state with what it set.
#pragma once

#include <array>
#include <map>
#include <string>
#include <utility>
#include <vector>

#include "gl/gl.h"

namespace hostile {

// Named values of the GL state a plugin must hand back untouched, in a fixed order.
using GLStateValues = std::vector<std::pair<std::string, double>>;
GLStateValues capture_state();
// One "name: before -> after" line per difference; empty when the two are equal.
std::string state_differences(const GLStateValues& before, const GLStateValues& after);

// How many objects of each kind (textures, buffers, framebuffers, ...) the current context holds
// among the first few thousand names: equal counts before and after mean nothing leaked.
std::map<std::string, int> count_gl_objects();

// Tightly packed transfers of client memory: no pack or unpack buffer, GL's default pixel store.
void tidy_pixel_store();

// Drains GL's error flags; the first error, or GL_NO_ERROR.
GLenum take_gl_error();

// A colour texture with its framebuffer, and a depth-stencil buffer when asked: the host's output.
struct Target {
  Target(int width, int height, GLenum format = GL_RGBA32F, bool depthStencil = false);
  ~Target();
  Target(const Target&) = delete;
  Target& operator=(const Target&) = delete;

  void clear(float r, float g, float b, float a) const;
  // RGBA of `rows` rows from first_row up (all rows when rows < 0); 8-bit targets read as 0..1.
  std::vector<float> read(int first_row = 0, int rows = -1) const;

  int width, height;
  GLuint texture = 0, framebuffer = 0, depthStencil = 0;
};

// Why the pixels are not valid premultiplied colour (finite, 0 <= rgb <= a <= 1), or empty.
std::string premultiplied_fault(const std::vector<float>& rgba);

// The host's own objects, made on the current context; the destructor needs it current again.
class MessyHost {
 public:
  MessyHost();
  ~MessyHost();
  MessyHost(const MessyHost&) = delete;
  MessyHost& operator=(const MessyHost&) = delete;

  // Everything: its textures and a sampler on all sixteen units with unit 5 active, its program,
  // vertex array, pack and unpack buffers, a second framebuffer for reading, odd pixel-store
  // settings, blending, scissor, depth and stencil tests, culling, lines for polygons, an sRGB
  // framebuffer, no dither, clear colour; output is bound for drawing with a viewport covering it.
  void dirty(const Target& output) const;
  // Only the pixel transfers: bound pack and unpack buffers, row lengths, skips and alignments.
  void dirty_pixel_store() const;
  // GL's defaults everywhere, output bound for drawing with a viewport covering it.
  static void tidy(const Target& output);
  // Binds the host's sampler (nearest filtering, repeating) on all sixteen units.
  void bind_sampler_everywhere() const;

 private:
  std::array<GLuint, 16> textures_{};
  GLuint pack_ = 0, unpack_ = 0, array_ = 0, elements_ = 0, vertexArray_ = 0, program_ = 0, sampler_ = 0;
  Target readTarget_{4, 4, GL_RGBA8};
};

}  // namespace hostile
