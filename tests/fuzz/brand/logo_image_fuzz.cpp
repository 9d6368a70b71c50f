// Arbitrary bytes as a logo file: decoding and reduction must never crash or read out of bounds,
// whatever decodes must come out within the texture limits, and no input may keep the loader thread
// busy for long (the short run's -timeout fails any input over two seconds, sanitizers included).
#include <cstddef>
#include <cstdint>
#include <cstdlib>

#include "brand/logo_image.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const brand::DecodedLogo decoded = brand::decode_logo(data, size);
  if (decoded.image.has_value() == !decoded.problem.empty()) std::abort();
  const auto& image = decoded.image;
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
