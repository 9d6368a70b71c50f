/*
 * Decodes picture bytes into a premultiplied RGBA logo within kMaxLogoSide, or into a problem
 * sentence for the log. decode_logo runs the cheap checks first: the size, the JPEG table guard,
 * then the header through stbi_info_from_memory. It refuses oversized pixel counts and files whose
 * data cannot back their header, and only then has stb_image decode to four channels for
 * reduce_logo to shrink. read_logo reads the file first.
 */
#include "brand/logo_image.h"

#include <algorithm>
#include <climits>
#include <memory>

#include <stb/stb_image.h>

#include "brand/jpeg_guard.h"
#include "brand/logo_bytes.h"
#include "platform/platform.h"

namespace brand {

LogoImage reduce_logo(const unsigned char* rgba, int32_t width, int32_t height) {
  int32_t n = 1;
  while (width / n > kMaxLogoSide || height / n > kMaxLogoSide) ++n;
  LogoImage out;
  out.width = std::max(1, width / n);
  // A 3000 x 1 picture gives n = 2 and height / 2 = 0, so one row is kept, and its blocks cover
  // only source row 0.
  out.height = std::max(1, height / n);
  // Taken from the source sides, so a dropped remainder does not change it.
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
      // The colour sums are already premultiplied, so dividing by the block's pixel count gives
      // the premultiplied mean; + 0.5 rounds it.
      for (int c = 0; c < 3; ++c) t[c] = static_cast<unsigned char>(std::min(colour[c] / count + 0.5, 255.0));
      t[3] = static_cast<unsigned char>(std::min(alpha / count + 0.5, 255.0));
    }
  }
  return out;
}

namespace {

DecodedLogo refused(std::string problem) {
  DecodedLogo out;
  out.problem = std::move(problem);
  return out;
}

std::string with_commas(uint64_t number) {
  std::string digits = std::to_string(number);
  // Commas go in from the right: 4194304 becomes 4194,304 and then 4,194,304.
  for (size_t at = digits.size(); at > 3; at -= 3) digits.insert(at - 3, ",");
  return digits;
}

}  // namespace

DecodedLogo decode_logo(const unsigned char* bytes, size_t size) {
  static const std::string kNotAPicture = "not a PNG, JPEG, BMP, GIF or TGA picture";
  // stb_image takes an int length, and the table guard runs before any stb_image call sees the
  // bytes.
  if (size == 0 || size > INT_MAX || !jpeg_tables_fit(bytes, size)) return refused(kNotAPicture);
  const int length = static_cast<int>(size);
  int width = 0, height = 0, channels = 0;
  if (!stbi_info_from_memory(bytes, length, &width, &height, &channels) || width < 1 || height < 1) {
    return refused(kNotAPicture);
  }
  const uint64_t pixels = static_cast<uint64_t>(width) * static_cast<uint64_t>(height);
  // The count comes from the header alone, so a huge claim is refused without allocating anything.
  if (pixels > kMaxLogoPixels) {
    return refused(std::to_string(width) + " x " + std::to_string(height) + " pixels is more than the " +
                   with_commas(kMaxLogoPixels) + " a logo may have (" + std::to_string(kMaxLogoSide) + " x " +
                   std::to_string(kMaxLogoSide) + "); save it smaller");
  }
  // Both remaining checks need the header's width and height, so they follow
  // stbi_info_from_memory.
  if (!jpeg_work_fits(bytes, size, width, height)) return refused("a damaged JPEG picture");
  if (!picture_bytes_fit(bytes, size, width, height)) return refused("the file is too short for its picture");
  std::unique_ptr<unsigned char, void (*)(void*)> rgba(
      stbi_load_from_memory(bytes, length, &width, &height, &channels, 4), stbi_image_free);
  if (!rgba || width < 1 || height < 1) return refused(kNotAPicture);
  DecodedLogo out;
  out.image = reduce_logo(rgba.get(), width, height);
  return out;
}

DecodedLogo read_logo(const std::string& path) {
  const auto bytes = platform::read_file(path, kMaxLogoFileBytes);
  if (!bytes) return refused("no file of at most 64 MB can be read there");
  if (bytes->empty()) return refused("the file is empty");
  return decode_logo(bytes->data(), bytes->size());
}

}  // namespace brand
