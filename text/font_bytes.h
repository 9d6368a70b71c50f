// Big-endian reads inside one range of a font file. Every read is checked against the range, so a
// damaged offset yields zeros instead of bytes from elsewhere in memory.
#pragma once

#include <cstddef>
#include <cstdint>

namespace text {

struct ByteRange {
  const unsigned char* data = nullptr;
  uint64_t size = 0;

  bool has(uint64_t at, uint64_t count) const { return at <= size && count <= size - at; }

  uint8_t u8(uint64_t at) const { return has(at, 1) ? data[at] : 0; }
  uint16_t u16(uint64_t at) const { return has(at, 2) ? static_cast<uint16_t>(data[at] << 8 | data[at + 1]) : 0; }
  int16_t s16(uint64_t at) const { return static_cast<int16_t>(u16(at)); }
  uint32_t u32(uint64_t at) const {
    if (!has(at, 4)) return 0;
    return static_cast<uint32_t>(data[at]) << 24 | static_cast<uint32_t>(data[at + 1]) << 16 |
           static_cast<uint32_t>(data[at + 2]) << 8 | data[at + 3];
  }

  // The count bytes from at; empty (null data) when they are not all inside this range.
  ByteRange sub(uint64_t at, uint64_t count) const {
    return has(at, count) ? ByteRange{data + at, count} : ByteRange{};
  }
  // Everything from at to the end; empty when at lies past the end.
  ByteRange from(uint64_t at) const { return at <= size ? sub(at, size - at) : ByteRange{}; }
  bool empty() const { return data == nullptr; }
};

}  // namespace text
