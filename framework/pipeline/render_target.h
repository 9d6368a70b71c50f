// Render targets of the pipeline: an RGBA 2D texture with its own framebuffer, linear
// filtering, clamp-to-edge, no mipmaps; and ping-pong pairs that keep the previous frame.
#pragma once

#include "gl/gl.h"

namespace framework::pipeline {

struct RenderTarget {
  GLuint texture = 0;
  GLuint framebuffer = 0;
  int width = 0;
  int height = 0;

  bool made() const { return framebuffer != 0; }
};

// Internal formats: picture copies, fields, fixed-size data tables.
constexpr GLenum kPicture = GL_RGBA8;
constexpr GLenum kField = GL_RGBA16F;
constexpr GLenum kTable = GL_RGBA32F;

// Frees what target holds, then makes it; false (and nothing held) when the framebuffer is
// incomplete. Keeps the caller's framebuffer and texture bindings.
bool create_target(RenderTarget& target, int width, int height, GLenum format);
void free_target(RenderTarget& target);
// Clears to (0, 0, 0, 0), keeping the caller's framebuffer and clear colour.
void clear_target(const RenderTarget& target);

// Two targets: the newest content and the one drawn next. A pass reads the newest, draws the
// other, then flips. The first two frames after a (re)start run cold: no temporal blending.
struct PingPong {
  RenderTarget targets[2];
  int index = 0;   // which target holds the newest content
  int warmup = 2;  // cold frames still to come

  const RenderTarget& newest() const { return targets[index]; }
  const RenderTarget& next() const { return targets[1 - index]; }
  bool made() const { return targets[0].made() && targets[1].made(); }
  // The `warm` uniform of the coming draw.
  float warm() const { return warmup < 1 ? 1.0f : 0.0f; }
  void restart() { warmup = 2; }
  // After a draw into next(): it becomes the newest and one cold frame is used up.
  void advance();
};

// Makes both targets (cleared when `clear`); on failure frees both. Restarts the warm-up.
bool create_pair(PingPong& pair, int width, int height, GLenum format, bool clear);
void free_pair(PingPong& pair);

}  // namespace framework::pipeline
