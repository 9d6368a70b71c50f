// Small RGBA pictures on the processor, GL textures made from them and read back into them, and
// the references of the field passes' formulas that the GL results are compared with.
#pragma once

#include <array>
#include <cstddef>
#include <vector>

#include "framework/pipeline/render_target.h"
#include "gl/gl.h"

namespace pipeline_test {

using Vec4 = std::array<float, 4>;

// Rows bottom first, as GL stores them. Reads outside repeat the edge, like clamp-to-edge.
struct Grid {
  int width = 0, height = 0;
  std::vector<Vec4> texels;

  Grid(int w, int h, Vec4 fill = {0, 0, 0, 0}) : width(w), height(h), texels(static_cast<size_t>(w) * h, fill) {}
  Vec4& at(int x, int y) { return texels[static_cast<size_t>(y) * width + x]; }
  const Vec4& at(int x, int y) const;
  // Bilinear sample at uv, as a linear-filtered, clamp-to-edge texture does.
  Vec4 sample(float u, float v) const;
};

// A disc of radius r (uv of the height) around (cx, cy), colour inside, transparent black outside.
Grid disc(int w, int h, float cx, float cy, float r, Vec4 inside);

// An RGBA32F (or RGBA8) texture of the grid, linear filtering, clamp-to-edge.
GLuint make_texture(const Grid& grid, GLenum format = GL_RGBA32F);
// Loads the grid into a made render target.
void upload(const framework::pipeline::RenderTarget& target, const Grid& grid);
Grid read_back(const framework::pipeline::RenderTarget& target);

float luma(const Vec4& c);
float smoothstep(float a, float b, float x);

// References of the pass formulas. Sizes follow the GL passes: the field passes' four taps land
// on input texels when the input is twice the field size.
Grid mask_reference(const Grid& input, int fieldW, int fieldH, int mode, float lumaKey);
Grid blur_reference(const Grid& mask);
Grid smoothing_reference(const Grid& cur, const Grid& prev, float amin, bool warm);
Grid stabiliser_reference(const Grid& input, const Grid& prev, float amin, bool warm);
Grid motion_reference(const Grid& input, const Grid& prev, float sens, float decay, bool warm);
Grid reveal_reference(const Grid& cur, const Grid& prev, const Grid& hist, float thr, float decay, bool warm);

}  // namespace pipeline_test
