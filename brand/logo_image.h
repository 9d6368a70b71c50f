// Logo pictures on the CPU: decoding a file's bytes into premultiplied RGBA no larger than the
// logo texture may be.
#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace brand {

// Files from 1 byte up to this size are read; anything larger is refused unread.
constexpr uint64_t kMaxLogoFileBytes = 67108863;
// Neither side of the uploaded picture exceeds this: the largest a logo is ever drawn.
constexpr int32_t kMaxLogoSide = 2048;
// Pictures with more pixels than the largest texture are refused from their header, before
// decoding: stb_image cannot reduce while it decodes, and a small compressed file can claim
// gigabytes of pixels. Decoding a picture within the limit holds at most about 13 bytes per pixel
// at once (a progressive JPEG's coefficients and planes and the RGBA result; a PNG needs 8), so
// about 55 MB, plus the file and the 16 MB reduced copy.
constexpr uint64_t kMaxLogoPixels = uint64_t{kMaxLogoSide} * kMaxLogoSide;

struct LogoImage {
  int32_t width = 0;
  int32_t height = 0;
  // Of the source picture, before any reduction.
  float aspect = 1.0f;
  // Premultiplied RGBA8, top row first.
  std::vector<unsigned char> pixels;
};

// Shrinks straight RGBA (top row first) by the smallest whole factor n that brings both sides
// within kMaxLogoSide; each texel is the premultiplied mean of its n x n source block.
LogoImage reduce_logo(const unsigned char* rgba, int32_t width, int32_t height);

struct DecodedLogo {
  std::optional<LogoImage> image;
  // Without an image: why, as the end of a sentence for the host's log.
  std::string problem;
};

// PNG, JPEG, BMP, GIF or TGA bytes to a reduced logo; no image when they cannot be decoded, the
// picture has more than kMaxLogoPixels or decoding it would take far longer than any picture of
// its size should (see jpeg_work_fits).
DecodedLogo decode_logo(const unsigned char* bytes, size_t size);

// The whole file through decode_logo; no image for a missing, empty, oversized or undecodable file.
DecodedLogo read_logo(const std::string& path);

}  // namespace brand
