// Large logo pictures: the input chooses a format, a size up to 65535 on a side and one colour; the
// target encodes a picture of that size (or, past what it can afford to encode, only a header
// claiming it) and decodes it as a logo. Pictures over the pixel limit must be refused; the others
// must come out reduced within the texture limits, and lossless ones exactly the colour given.
#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <vector>

#include <stb/stb_image_write.h>

#include "brand/logo_image.h"

namespace {

// Larger pictures are refused from their header: a header alone shows that as well.
constexpr uint64_t kMaxEncodedPixels = brand::kMaxLogoPixels;
constexpr uint64_t kMaxEncodedJpegPixels = uint64_t{1} << 22;

enum Format : uint8_t { kBmp, kTga, kPng, kJpeg, kFormats };

void append(void* context, void* data, int size) {
  auto* out = static_cast<std::vector<unsigned char>*>(context);
  out->insert(out->end(), static_cast<unsigned char*>(data), static_cast<unsigned char*>(data) + size);
}

void put16le(std::vector<unsigned char>& out, uint32_t v) {
  out.push_back(v & 255);
  out.push_back(v >> 8 & 255);
}
void put32le(std::vector<unsigned char>& out, uint32_t v) {
  put16le(out, v & 0xFFFF);
  put16le(out, v >> 16);
}
void put32be(std::vector<unsigned char>& out, uint32_t v) {
  for (int shift = 24; shift >= 0; shift -= 8) out.push_back(v >> shift & 255);
}

uint32_t crc32(const unsigned char* bytes, size_t size, uint32_t crc = 0) {
  crc = ~crc;
  for (size_t i = 0; i < size; ++i) {
    crc ^= bytes[i];
    for (int k = 0; k < 8; ++k) crc = crc >> 1 ^ (0xEDB88320u & (0u - (crc & 1)));
  }
  return ~crc;
}

void put_chunk(std::vector<unsigned char>& out, const char* type, const std::vector<unsigned char>& body) {
  put32be(out, static_cast<uint32_t>(body.size()));
  const size_t start = out.size();
  out.insert(out.end(), type, type + 4);
  out.insert(out.end(), body.begin(), body.end());
  put32be(out, crc32(out.data() + start, out.size() - start));
}

// An RGBA PNG with its rows in stored (uncompressed) deflate blocks: stb's compressor takes minutes
// on a large one-colour picture.
std::vector<unsigned char> stored_png(uint32_t width, uint32_t height, const unsigned char colour[4]) {
  std::vector<unsigned char> raw;
  raw.reserve((size_t{width} * 4 + 1) * height);
  for (uint32_t y = 0; y < height; ++y) {
    raw.push_back(0);  // no filter
    for (uint32_t x = 0; x < width; ++x) raw.insert(raw.end(), colour, colour + 4);
  }
  std::vector<unsigned char> zlib = {0x78, 0x01};
  for (size_t at = 0; at < raw.size() || at == 0; at += 65535) {
    const size_t n = std::min<size_t>(65535, raw.size() - at);
    zlib.push_back(at + n >= raw.size() ? 1 : 0);
    put16le(zlib, static_cast<uint32_t>(n));
    put16le(zlib, static_cast<uint32_t>(~n & 0xFFFF));
    zlib.insert(zlib.end(), raw.begin() + at, raw.begin() + at + n);
  }
  uint32_t a = 1, b = 0;
  for (unsigned char byte : raw) {
    a = (a + byte) % 65521;
    b = (b + a) % 65521;
  }
  put32be(zlib, b << 16 | a);

  std::vector<unsigned char> out = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1A, '\n'};
  std::vector<unsigned char> header;
  put32be(header, width);
  put32be(header, height);
  header.insert(header.end(), {8, 6, 0, 0, 0});
  put_chunk(out, "IHDR", header);
  put_chunk(out, "IDAT", zlib);
  put_chunk(out, "IEND", {});
  return out;
}

// The file's header alone (and for PNG no image data): it claims width x height pixels.
std::vector<unsigned char> header_only(Format format, uint32_t width, uint32_t height) {
  std::vector<unsigned char> out;
  switch (format) {
    case kBmp:
      out = {'B', 'M'};
      put32le(out, 54);
      put32le(out, 0);
      put32le(out, 54);
      put32le(out, 40);
      put32le(out, width);
      put32le(out, height);
      put16le(out, 1);
      put16le(out, 32);
      for (int i = 0; i < 6; ++i) put32le(out, 0);
      break;
    case kTga:
      out = {0, 0, 2, 0, 0, 0, 0, 0, 0, 0, 0, 0};
      put16le(out, width);
      put16le(out, height);
      out.push_back(32);
      out.push_back(8);
      break;
    default: {
      out = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1A, '\n'};
      put32be(out, 13);
      out.insert(out.end(), {'I', 'H', 'D', 'R'});
      put32be(out, width);
      put32be(out, height);
      out.insert(out.end(), {8, 6, 0, 0, 0});
      put32be(out, 0);  // CRC, which the decoder does not check
      break;
    }
  }
  return out;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size < 9) return 0;
  const Format format = static_cast<Format>(data[0] % kFormats);
  // Sides from 1 to 65535, the most the TGA and JPEG headers hold.
  const uint32_t width = std::max<uint32_t>(1, uint32_t{data[1]} | uint32_t{data[2]} << 8);
  const uint32_t height = std::max<uint32_t>(1, uint32_t{data[3]} | uint32_t{data[4]} << 8);
  // BMP and JPEG files carry no alpha.
  const bool opaque = format == kBmp || format == kJpeg;
  const unsigned char colour[4] = {data[5], data[6], data[7], opaque ? uint8_t{255} : data[8]};
  const uint64_t pixels = uint64_t{width} * height;

  const uint64_t affordable = format == kJpeg ? kMaxEncodedJpegPixels : kMaxEncodedPixels;
  std::vector<unsigned char> file;
  const bool whole = pixels <= affordable;
  if (whole) {
    std::vector<unsigned char> rgba(pixels * 4);
    for (uint64_t i = 0; i < pixels; ++i) std::memcpy(&rgba[i * 4], colour, 4);
    const int w = static_cast<int>(width), h = static_cast<int>(height);
    int ok = 0;
    switch (format) {
      case kBmp: ok = stbi_write_bmp_to_func(append, &file, w, h, 4, rgba.data()); break;
      case kTga: ok = stbi_write_tga_to_func(append, &file, w, h, 4, rgba.data()); break;
      case kPng:
        file = stored_png(width, height, colour);
        ok = 1;
        break;
      default: ok = stbi_write_jpg_to_func(append, &file, w, h, 4, rgba.data(), 90); break;
    }
    if (!ok) return 0;
  } else {
    if (format == kJpeg) return 0;
    file = header_only(format, width, height);
  }

  const auto logo = brand::decode_logo(file.data(), file.size()).image;
  if (pixels > brand::kMaxLogoPixels) {
    if (logo) std::abort();  // refused before decoding, whatever the header claims
    return 0;
  }
  if (!logo) {
    if (whole) std::abort();  // a well-formed picture within the limits decodes
    return 0;
  }
  int32_t n = 1;
  while (static_cast<int64_t>(width) / n > brand::kMaxLogoSide ||
         static_cast<int64_t>(height) / n > brand::kMaxLogoSide)
    ++n;
  const int32_t expected_width = std::max<int32_t>(1, static_cast<int32_t>(width) / n);
  const int32_t expected_height = std::max<int32_t>(1, static_cast<int32_t>(height) / n);
  if (logo->width != expected_width || logo->height != expected_height ||
      logo->pixels.size() != static_cast<size_t>(logo->width) * logo->height * 4) {
    std::abort();
  }
  for (size_t i = 0; i < logo->pixels.size(); i += 4) {
    const unsigned char* t = &logo->pixels[i];
    if (t[0] > t[3] || t[1] > t[3] || t[2] > t[3]) std::abort();  // premultiplied
    if (!whole || format == kJpeg) continue;
    // One colour everywhere: every texel is that colour premultiplied, whatever the reduction.
    for (int c = 0; c < 3; ++c) {
      if (t[c] != static_cast<unsigned char>(colour[c] * colour[3] / 255.0 + 0.5)) std::abort();
    }
    if (t[3] != colour[3]) std::abort();
  }
  return 0;
}
