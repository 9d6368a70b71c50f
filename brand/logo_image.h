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
// Neither side of the uploaded picture exceeds this.
constexpr int32_t kMaxLogoSide = 2048;
// Pictures with more pixels than this are refused before decoding: a small compressed file can
// claim gigabytes of pixels.
constexpr uint64_t kMaxLogoPixels = uint64_t{1} << 26;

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

// PNG, JPEG, BMP, GIF or TGA bytes to a reduced logo; nothing when they cannot be decoded or the
// picture is too large.
std::optional<LogoImage> decode_logo(const unsigned char* bytes, size_t size);

// The whole file through decode_logo; nothing for a missing, empty, oversized or undecodable file.
std::optional<LogoImage> read_logo(const std::string& path);

}  // namespace brand
