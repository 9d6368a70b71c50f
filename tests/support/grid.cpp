/*
 * Implements the processor side of the pipeline tests: Grid lookups and bilinear sampling, moving
 * grids into and out of GL textures and render targets, and the references of the pass formulas.
 * Each reference reads through Grid::at, so a tap past an edge repeats the edge texel as a
 * clamp-to-edge texture would. The helpers that load textures make unit 0 active for the load and
 * put back the active unit they found, and read_back binds the target's framebuffer only for the
 * read.
 */
#include "tests/support/grid.h"

#include <algorithm>
#include <cmath>

#include "ffgl/scoped_bindings.h"

namespace pipeline_test {

// Each coordinate is clamped into the grid, so on a 4 x 3 grid at(-3, 2) reads (0, 2) and at(9, 2)
// reads (3, 2).
const Vec4& Grid::at(int x, int y) const {
  x = std::clamp(x, 0, width - 1);
  y = std::clamp(y, 0, height - 1);
  return texels[static_cast<size_t>(y) * width + x];
}

Vec4 Grid::sample(float u, float v) const {
  // Texel centres lie at half-integers in texel space, so subtracting 0.5 puts texel i's centre at
  // i; u = 0.5 on a 4-wide grid gives x = 1.5, halfway between texels 1 and 2.
  const float x = u * width - 0.5f, y = v * height - 0.5f;
  // floor rather than truncation keeps negative positions right: x = -0.25 gives x0 = -1 and fx =
  // 0.75, and the clamped reads turn both taps into the edge texel.
  const int x0 = static_cast<int>(std::floor(x)), y0 = static_cast<int>(std::floor(y));
  const float fx = x - x0, fy = y - y0;
  Vec4 out{};
  for (int c = 0; c < 4; ++c) {
    const float bottom = at(x0, y0)[c] * (1 - fx) + at(x0 + 1, y0)[c] * fx;
    const float top = at(x0, y0 + 1)[c] * (1 - fx) + at(x0 + 1, y0 + 1)[c] * fx;
    out[c] = bottom * (1 - fy) + top * fy;
  }
  return out;
}

Grid disc(int w, int h, float cx, float cy, float r, Vec4 inside) {
  Grid g(w, h);
  const float aspect = static_cast<float>(w) / h;
  for (int y = 0; y < h; ++y) {
    for (int x = 0; x < w; ++x) {
      // The horizontal offset is scaled by width / height so r counts in units of the height and
      // the disc stays round: on a 200 x 100 grid, 0.1 across in u is a distance of 0.2.
      const float dx = ((x + 0.5f) / w - cx) * aspect, dy = (y + 0.5f) / h - cy;
      // The test is strict, and pixels outside keep the constructor's transparent black fill.
      if (dx * dx + dy * dy < r * r) g.at(x, y) = inside;
    }
  }
  return g;
}

GLuint make_texture(const Grid& grid, GLenum format) {
  GLuint texture = 0;
  glGenTextures(1, &texture);
  ffgl::ScopedTextureBinding bound(0, texture);
  GLint unit = 0;
  // The texture is bound for unit 0 before the caller's active unit is read; making unit 0 active
  // lets the image and parameter calls below reach that binding, and the saved unit is restored
  // before returning.
  glGetIntegerv(GL_ACTIVE_TEXTURE, &unit);
  glActiveTexture(GL_TEXTURE0);
  // Reading GL_RGBA GL_FLOAT straight from texels relies on Vec4 being four packed floats, rows
  // bottom first.
  glTexImage2D(GL_TEXTURE_2D, 0, static_cast<GLint>(format), grid.width, grid.height, 0, GL_RGBA, GL_FLOAT,
               grid.texels.data());
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
  glActiveTexture(static_cast<GLenum>(unit));
  return texture;
}

void upload(const framework::pipeline::RenderTarget& target, const Grid& grid) {
  ffgl::ScopedTextureBinding bound(0, target.texture);
  GLint unit = 0;
  glGetIntegerv(GL_ACTIVE_TEXTURE, &unit);
  glActiveTexture(GL_TEXTURE0);
  // The write starts at (0, 0) with the grid's size, so the target's texture must already exist
  // and be at least that large.
  glTexSubImage2D(GL_TEXTURE_2D, 0, 0, 0, grid.width, grid.height, GL_RGBA, GL_FLOAT, grid.texels.data());
  glActiveTexture(static_cast<GLenum>(unit));
}

Grid read_back(const framework::pipeline::RenderTarget& target) {
  Grid g(target.width, target.height);
  ffgl::ScopedFBOBinding bound(target.framebuffer);
  glReadPixels(0, 0, target.width, target.height, GL_RGBA, GL_FLOAT, g.texels.data());
  return g;
}

// The three weights add up to 1, so white (1, 1, 1) has luma 1.
float luma(const Vec4& c) { return c[0] * 0.299f + c[1] * 0.587f + c[2] * 0.114f; }

float smoothstep(float a, float b, float x) {
  // For example a = 0, b = 1, x = 0.25 gives t = 0.25 and 0.0625 * 2.5 = 0.15625; x outside the
  // band clamps to 0 or 1.
  const float t = std::clamp((x - a) / (b - a), 0.0f, 1.0f);
  return t * t * (3 - 2 * t);
}

// Each field texel averages the 2 x 2 input block at (2x, 2y). Colour is unpremultiplied before
// luma, with near-transparent texels counted as black. Mode 0 averages alpha, mode 1 averages a
// luma key softened by 0.04 each side of lumaKey and zeroed where alpha is below 1e-4, any other
// mode gives 1; four opaque white texels in mode 1 with lumaKey 0.5 give a mask of 1.
Grid mask_reference(const Grid& input, int fieldW, int fieldH, int mode, float lumaKey) {
  Grid out(fieldW, fieldH);
  for (int y = 0; y < fieldH; ++y) {
    for (int x = 0; x < fieldW; ++x) {
      float mask = 0, lum = 0;
      for (int dy = 0; dy < 2; ++dy) {
        for (int dx = 0; dx < 2; ++dx) {
          const Vec4& c = input.at(2 * x + dx, 2 * y + dy);
          Vec4 s{0, 0, 0, 0};
          if (c[3] > 1e-4f) s = {c[0] / c[3], c[1] / c[3], c[2] / c[3], 1};
          const float yl = luma(s);
          mask += mode == 0   ? c[3]
                  : mode == 1 ? smoothstep(lumaKey - 0.04f, lumaKey + 0.04f, yl) * (c[3] >= 1e-4f ? 1 : 0)
                              : 1;
          lum += yl * c[3];
        }
      }
      // Only red (the mask) and alpha (alpha-weighted luma) are filled; blur_reference fills green
      // and blue from red.
      out.at(x, y) = {mask / 4, 0, 0, lum / 4};
    }
  }
  return out;
}

namespace {

// One axis of the blur: small kernel of r (or g) and large kernel of r (or b).
Grid blur_axis(const Grid& in, int ax, int ay, bool first) {
  Grid out(in.width, in.height);
  for (int y = 0; y < in.height; ++y) {
    for (int x = 0; x < in.width; ++x) {
      float small = 0, ws = 0, large = 0, wl = 0;
      // Small kernel: nine taps one texel apart weighted exp(-i²/8), 1 at the centre and about
      // 0.135 at ±4, divided by the weight sum so a flat input stays flat.
      for (int i = -4; i <= 4; ++i) {
        const Vec4& v = in.at(x + ax * i, y + ay * i);
        const float w = std::exp(-i * i / 8.0f);
        small += (first ? v[0] : v[1]) * w;
        ws += w;
      }
      // Large kernel: fifteen taps three texels apart, reaching 21 texels each way, weighted
      // exp(-i²/32); taps past an edge repeat the edge texel.
      for (int i = -7; i <= 7; ++i) {
        const Vec4& v = in.at(x + ax * 3 * i, y + ay * 3 * i);
        const float w = std::exp(-i * i / 32.0f);
        large += (first ? v[0] : v[2]) * w;
        wl += w;
      }
      // Red and alpha are copied through; the first pass reads red for both kernels, the second
      // reads the green and blue the first pass wrote.
      out.at(x, y) = {in.at(x, y)[0], small / ws, large / wl, in.at(x, y)[3]};
    }
  }
  return out;
}

}  // namespace

// Horizontal first, then vertical, giving a separable 2D blur of red: small kernel in green, large
// in blue.
Grid blur_reference(const Grid& mask) { return blur_axis(blur_axis(mask, 1, 0, true), 0, 1, false); }

// Per channel the rate is amin plus a step of the change between 0.06 and 0.35: with amin 0.1 a
// change of 0.02 moves 10 percent toward cur, a change of 0.5 jumps fully to it. Cold (warm false)
// returns cur.
Grid smoothing_reference(const Grid& cur, const Grid& prev, float amin, bool warm) {
  Grid out(cur.width, cur.height);
  for (size_t i = 0; i < out.texels.size(); ++i) {
    for (int c = 0; c < 4; ++c) {
      const float n = cur.texels[i][c], p = prev.texels[i][c];
      const float a = std::clamp(amin + smoothstep(0.06f, 0.35f, std::fabs(n - p)), 0.0f, 1.0f);
      out.texels[i][c] = warm ? p + (n - p) * a : n;
    }
  }
  return out;
}

// Alpha is smoothed as in smoothing_reference over a 0.1 to 0.45 band; colour is unpremultiplied
// from the current texel when its alpha exceeds 0.02, else from the previous one when its alpha
// exceeds 1e-3, else black, then premultiplied by the smoothed alpha.
Grid stabiliser_reference(const Grid& input, const Grid& prev, float amin, bool warm) {
  Grid out(input.width, input.height);
  for (size_t i = 0; i < out.texels.size(); ++i) {
    const Vec4& c = input.texels[i];
    const Vec4& p = prev.texels[i];
    const float b = std::clamp(amin + smoothstep(0.1f, 0.45f, std::fabs(c[3] - p[3])), 0.0f, 1.0f);
    const float a = warm ? p[3] + (c[3] - p[3]) * b : c[3];
    Vec4 s{0, 0, 0, 0};
    if (c[3] > 0.02f) {
      s = {c[0] / c[3], c[1] / c[3], c[2] / c[3], 0};
    } else if (p[3] > 1e-3f) {
      s = {p[0] / p[3], p[1] / p[3], p[2] / p[3], 0};
    }
    out.texels[i] = {s[0] * a, s[1] * a, s[2] * a, a};
  }
  return out;
}

// Output is field-sized like prev and reads input in 2 x 2 blocks; red holds history, green this
// frame's raw motion, blue the block luma the next frame compares against. The threshold runs from
// 0.14 at sens 0 to 0.012 at sens 1: sens 0.5 gives 0.076 and a full response from a luma change
// of 0.21.
Grid motion_reference(const Grid& input, const Grid& prev, float sens, float decay, bool warm) {
  Grid out(prev.width, prev.height);
  for (int y = 0; y < prev.height; ++y) {
    for (int x = 0; x < prev.width; ++x) {
      float lc = 0;
      for (int dy = 0; dy < 2; ++dy) {
        for (int dx = 0; dx < 2; ++dx) lc += luma(input.at(2 * x + dx, 2 * y + dy));
      }
      lc /= 4;
      const Vec4& p = prev.at(x, y);
      const float thr = 0.14f + (0.012f - 0.14f) * sens;
      const float raw = smoothstep(thr, 2.5f * thr + 0.02f, std::fabs(lc - p[2])) * (warm ? 1 : 0);
      const float nb = (prev.at(x + 1, y)[0] + prev.at(x - 1, y)[0] + prev.at(x, y + 1)[0] + prev.at(x, y - 1)[0]) / 4;
      // History is the larger of the raw motion and the decayed average of the texel's own history
      // and its four neighbours' mean.
      const float hist = std::max(raw, (p[0] + (nb - p[0]) * 0.5f) * decay);
      out.at(x, y) = {hist, raw, lc, 1};
    }
  }
  return out;
}

// Counts changed texels in the 3 x 3 neighbourhood, zero to nine; the step from 2.5 to 5 starts at
// three (3 gives 0.104) and is full from five. History is blurred with taps two texels away,
// weights 0.5 and four times 0.125 adding up to 1, then decayed.
Grid reveal_reference(const Grid& cur, const Grid& prev, const Grid& hist, float thr, float decay, bool warm) {
  Grid out(cur.width, cur.height);
  auto changed = [&](int x, int y) {
    const Vec4 &c = cur.at(x, y), &p = prev.at(x, y);
    return std::max(std::fabs(luma(c) - luma(p)), 0.8f * std::fabs(c[3] - p[3])) >= thr ? 1.0f : 0.0f;
  };
  for (int y = 0; y < cur.height; ++y) {
    for (int x = 0; x < cur.width; ++x) {
      float n = 0;
      for (int j = -1; j <= 1; ++j) {
        for (int i = -1; i <= 1; ++i) n += changed(x + i, y + j);
      }
      const float raw = smoothstep(2.5f, 5.0f, n) * (warm ? 1 : 0);
      const float hb = 0.5f * hist.at(x, y)[0] + 0.125f * (hist.at(x + 2, y)[0] + hist.at(x - 2, y)[0] +
                                                           hist.at(x, y + 2)[0] + hist.at(x, y - 2)[0]);
      out.at(x, y) = {std::max(raw, hb * decay), raw, 0, 1};
    }
  }
  return out;
}

}  // namespace pipeline_test
