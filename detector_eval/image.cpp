/*
 * Loads pictures as blue-green-red bytes and resizes them. load_bgr asks the image library for
 * three channels and swaps red and blue. resize_bgr is separable: axis_taps lists, for each axis,
 * the source pixels and weights behind each output position. A horizontal pass writes floats, and
 * a vertical pass turns them back into bytes.
 */
#include "detector_eval/image.h"

#include <stb_image.h>

#include <algorithm>
#include <cmath>

namespace detector_eval {

bool load_bgr(const std::string& path, BgrImage& out, std::string& error) {
  int w = 0, h = 0, n = 0;
  unsigned char* rgb = stbi_load(path.c_str(), &w, &h, &n, 3);
  if (rgb == nullptr) {
    const char* reason = stbi_failure_reason();
    error = reason ? reason : "unreadable";
    return false;
  }
  out.width = w;
  out.height = h;
  out.pixels.resize(size_t(w) * h * 3);
  for (size_t i = 0; i < size_t(w) * h; ++i) {
    out.pixels[3 * i] = rgb[3 * i + 2];
    out.pixels[3 * i + 1] = rgb[3 * i + 1];
    out.pixels[3 * i + 2] = rgb[3 * i];
  }
  stbi_image_free(rgb);
  return true;
}

namespace {

struct Tap {
  int index;
  float weight;
};

// For each output position along one axis, the source positions and weights it draws from.
std::vector<std::vector<Tap>> axis_taps(int src, int dst) {
  std::vector<std::vector<Tap>> taps(static_cast<size_t>(dst));
  const double scale = double(src) / dst;
  for (int i = 0; i < dst; ++i) {
    std::vector<Tap>& t = taps[size_t(i)];
    // Shrinking: output i covers the source span [i × scale, (i + 1) × scale), and each pixel is
    // weighted by its covered share, so the weights sum to 1. Example, 5 to 2: output 0 takes
    // pixels 0, 1 and 2 at 0.4, 0.4 and 0.2.
    if (dst < src) {
      const double a = i * scale, b = (i + 1) * scale;
      for (int s = int(std::floor(a)); s < int(std::ceil(b)) && s < src; ++s) {
        const double cover = std::min(b, double(s + 1)) - std::max(a, double(s));
        if (cover > 0) t.push_back({s, float(cover / scale)});
      }
    } else {
      // Enlarging or equal size: pixel centres are aligned and clamped to the edge pixels.
      // Example, 2 to 4: output 1 maps to 0.25, giving taps 0.75 and 0.25. At equal size each
      // output is one source pixel at weight 1.
      const double x = std::clamp((i + 0.5) * scale - 0.5, 0.0, double(src - 1));
      const int s0 = int(x);
      const int s1 = std::min(s0 + 1, src - 1);
      const float f = float(x - s0);
      t.push_back({s0, 1.f - f});
      if (s1 != s0 && f > 0) t.push_back({s1, f});
    }
  }
  return taps;
}

}  // namespace

BgrImage resize_bgr(const BgrImage& in, int width, int height) {
  if (width == in.width && height == in.height) return in;
  const auto xt = axis_taps(in.width, width);
  const auto yt = axis_taps(in.height, height);
  // Horizontal pass into floats, then vertical.
  std::vector<float> mid(size_t(width) * in.height * 3);
  for (int y = 0; y < in.height; ++y)
    for (int x = 0; x < width; ++x)
      for (int c = 0; c < 3; ++c) {
        float v = 0;
        for (const Tap& t : xt[size_t(x)]) v += t.weight * in.pixels[(size_t(y) * in.width + t.index) * 3 + c];
        mid[(size_t(y) * width + x) * 3 + c] = v;
      }
  BgrImage out;
  out.width = width;
  out.height = height;
  out.pixels.resize(size_t(width) * height * 3);
  for (int y = 0; y < height; ++y)
    for (int x = 0; x < width; ++x)
      for (int c = 0; c < 3; ++c) {
        float v = 0;
        for (const Tap& t : yt[size_t(y)]) v += t.weight * mid[(size_t(t.index) * width + x) * 3 + c];
        out.pixels[(size_t(y) * width + x) * 3 + c] = (unsigned char)std::clamp(std::lround(v), 0L, 255L);
      }
  return out;
}

}  // namespace detector_eval
