#include "brand/logo_image.h"

#include <algorithm>
#include <climits>
#include <memory>

#include <stb/stb_image.h>

#include "brand/jpeg_guard.h"
#include "platform/platform.h"

namespace brand {

LogoImage reduce_logo(const unsigned char* rgba, int32_t width, int32_t height) {
  int32_t n = 1;
  while (width / n > kMaxLogoSide || height / n > kMaxLogoSide) ++n;
  LogoImage out;
  out.width = std::max(1, width / n);
  out.height = std::max(1, height / n);
  out.aspect = static_cast<float>(width) / static_cast<float>(height);
  out.pixels.resize(static_cast<size_t>(out.width) * out.height * 4);
  for (int32_t y = 0; y < out.height; ++y) {
    // A side shorter than n (a very thin picture) gives a partial block: it averages what exists.
    const int32_t y0 = y * n, y1 = std::min(y0 + n, height);
    for (int32_t x = 0; x < out.width; ++x) {
      const int32_t x0 = x * n, x1 = std::min(x0 + n, width);
      double colour[3] = {0, 0, 0};
      double alpha = 0;
      for (int32_t sy = y0; sy < y1; ++sy) {
        const unsigned char* p = rgba + (static_cast<size_t>(sy) * width + x0) * 4;
        for (int32_t sx = x0; sx < x1; ++sx, p += 4) {
          // Premultiplied before averaging, so transparent pixels lend the texel no colour.
          for (int c = 0; c < 3; ++c) colour[c] += p[c] * p[3] / 255.0;
          alpha += p[3];
        }
      }
      const double count = static_cast<double>(y1 - y0) * (x1 - x0);
      unsigned char* t = out.pixels.data() + (static_cast<size_t>(y) * out.width + x) * 4;
      for (int c = 0; c < 3; ++c) t[c] = static_cast<unsigned char>(std::min(colour[c] / count + 0.5, 255.0));
      t[3] = static_cast<unsigned char>(std::min(alpha / count + 0.5, 255.0));
    }
  }
  return out;
}

std::optional<LogoImage> decode_logo(const unsigned char* bytes, size_t size) {
  if (size == 0 || size > INT_MAX || !jpeg_tables_fit(bytes, size)) return std::nullopt;
  const int length = static_cast<int>(size);
  int width = 0, height = 0, channels = 0;
  if (!stbi_info_from_memory(bytes, length, &width, &height, &channels)) return std::nullopt;
  if (width < 1 || height < 1 || static_cast<uint64_t>(width) * static_cast<uint64_t>(height) > kMaxLogoPixels) {
    return std::nullopt;
  }
  std::unique_ptr<unsigned char, void (*)(void*)> rgba(
      stbi_load_from_memory(bytes, length, &width, &height, &channels, 4), stbi_image_free);
  if (!rgba || width < 1 || height < 1) return std::nullopt;
  return reduce_logo(rgba.get(), width, height);
}

std::optional<LogoImage> read_logo(const std::string& path) {
  const auto bytes = platform::read_file(path, kMaxLogoFileBytes);
  if (!bytes || bytes->empty()) return std::nullopt;
  return decode_logo(bytes->data(), bytes->size());
}

}  // namespace brand
