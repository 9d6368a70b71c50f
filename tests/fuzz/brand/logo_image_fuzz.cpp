// Arbitrary bytes as a logo file: decoding and reduction must never crash or read out of bounds,
// and whatever decodes must come out within the texture limits.
#include <cstddef>
#include <cstdint>
#include <cstdlib>

#include <stb/stb_image.h>

#include "brand/jpeg_guard.h"
#include "brand/logo_image.h"

// Pictures claiming more pixels than this are skipped: decoding tens of millions of pixels under
// the sanitizers takes seconds, and the refusal of huge pictures is covered by the unit tests.
constexpr uint64_t kFuzzMaxPixels = uint64_t{1} << 22;

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  int width = 0, height = 0, channels = 0;
  // The size question goes to stb_image too, so it gets the same guard as decode_logo.
  if (size > 0 && size < (1u << 30) && brand::jpeg_tables_fit(data, size) &&
      stbi_info_from_memory(data, static_cast<int>(size), &width, &height, &channels) &&
      static_cast<uint64_t>(width) * static_cast<uint64_t>(height) > kFuzzMaxPixels) {
    return 0;
  }
  const auto image = brand::decode_logo(data, size);
  if (!image) return 0;
  if (image->width < 1 || image->height < 1 || image->width > brand::kMaxLogoSide ||
      image->height > brand::kMaxLogoSide ||
      image->pixels.size() != static_cast<size_t>(image->width) * image->height * 4 || !(image->aspect > 0)) {
    std::abort();
  }
  // Premultiplied: no colour above its alpha.
  for (size_t i = 0; i < image->pixels.size(); i += 4) {
    const unsigned char a = image->pixels[i + 3];
    if (image->pixels[i] > a || image->pixels[i + 1] > a || image->pixels[i + 2] > a) std::abort();
  }
  return 0;
}
