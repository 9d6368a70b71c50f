// Files too short for what their headers promise are refused before decoding.
#include <gtest/gtest.h>

#include <cstdint>
#include <string>

#include "brand/logo_bytes.h"
#include "brand/logo_image.h"
#include "tests/support/logo_files.h"

namespace {

// An 18-byte TGA header of the given image type and bits per pixel, padded to size bytes.
std::string tga(unsigned char type, unsigned char bits, size_t size) {
  std::string bytes(18, '\0');
  bytes[2] = static_cast<char>(type);
  bytes[16] = static_cast<char>(bits);
  bytes.resize(size, '\0');
  return bytes;
}

// A PNG signature and one chunk stating length but holding four data bytes, then crc bytes of CRC.
std::string png_with_chunk(uint32_t length, size_t crc) {
  std::string bytes("\x89PNG\r\n\x1a\n", 8);
  for (int shift = 24; shift >= 0; shift -= 8) bytes += static_cast<char>(length >> shift & 0xFF);
  return bytes + "IDAT" + "data" + std::string(crc, '\0');
}

bool fits(const std::string& bytes, int width, int height) {
  return brand::picture_bytes_fit(reinterpret_cast<const unsigned char*>(bytes.data()), bytes.size(), width, height);
}

TEST(PictureBytes, EachFormatNeedsWhatItsHeaderPromises) {
  const struct {
    const char* what;
    std::string bytes;
    int width, height;
    bool fit;
  } cases[] = {
      // One bit per BMP pixel at least.
      {"BMP, 800 pixels in 100 bytes", "BM" + std::string(98, '\0'), 40, 20, true},
      {"BMP, 808 pixels in 100 bytes", "BM" + std::string(98, '\0'), 101, 8, false},
      // Raw TGA: every pixel's bytes.
      {"raw 32-bit TGA", tga(2, 32, 400), 10, 10, true},
      {"raw 32-bit TGA, one byte short", tga(2, 32, 399), 10, 10, false},
      {"raw 8-bit grey TGA", tga(3, 8, 100), 10, 10, true},
      {"raw 15-bit TGA uses two bytes", tga(2, 15, 199), 10, 10, false},
      // Run-length TGA: a header byte and one pixel per 128 pixels.
      {"24-bit runs", tga(10, 24, 4 * 1000), 128, 1000, true},
      {"24-bit runs, one byte short", tga(10, 24, 4 * 1000 - 1), 128, 1000, false},
      {"colour-mapped runs", tga(9, 8, 2 * 9), 9 * 128, 1, true},
      {"colour-mapped runs, one pixel too many", tga(9, 8, 2 * 9), 9 * 128 + 1, 1, false},
      // PNG: every chunk inside the file; the pixels are not judged.
      {"PNG signature alone", std::string("\x89PNG\r\n\x1a\n", 8), 2048, 2048, true},
      {"PNG chunk inside", png_with_chunk(4, 4), 2048, 2048, true},
      {"PNG chunk inside, its CRC cut off", png_with_chunk(4, 0), 2048, 2048, true},
      {"PNG chunk data one byte past the end", png_with_chunk(5, 0), 1, 1, false},
      {"PNG chunk stating 1.9 GB", png_with_chunk(0x6F6F6F6F, 4), 1, 1, false},
      {"empty PNG data chunk", png_with_chunk(0, 0).substr(0, 16), 1, 1, false},
      // Other formats are not judged here.
      {"unknown TGA type", tga(4, 32, 18), 2048, 2048, true},
      {"too short for a TGA header", std::string(17, '\0'), 2048, 2048, true},
  };
  for (const auto& c : cases) EXPECT_EQ(fits(c.bytes, c.width, c.height), c.fit) << c.what;
}

TEST(PictureBytes, ATruncatedTgaIsRefusedWithTheReason) {
  brand_test::TempFolder temp;
  brand_test::write_picture(temp.file("noise.tga"), 64, 64, [](int x, int y) {
    return brand_test::Rgba{static_cast<unsigned char>(x * 37 + y), static_cast<unsigned char>(y * 91), 7, 255};
  });
  const std::string whole = brand_test::read_bytes(temp.file("noise.tga"));
  EXPECT_TRUE(brand::read_logo(temp.file("noise.tga")).image);
  const std::string cut = whole.substr(0, 18 + 64);
  const brand::DecodedLogo refused =
      brand::decode_logo(reinterpret_cast<const unsigned char*>(cut.data()), cut.size());
  EXPECT_FALSE(refused.image);
  EXPECT_EQ(refused.problem, "the file is too short for its picture");
}

}  // namespace
