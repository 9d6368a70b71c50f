/*
 * Checks a weights file against the network's layer table, then copies its floats into one vector
 * and points each layer at its slice. The file has a 12-byte header (magic, version, layer count),
 * then 24 bytes of six little-endian u32 fields per layer, then every layer's weights and biases
 * as float32, in table order. All checks finish before anything is written.
 */
#include "detector/weights.h"

#include <cstdint>
#include <cstdio>
#include <cstring>

extern const unsigned char tv_face_detector_weights[];
extern const unsigned long long tv_face_detector_weights_size;

namespace detector {

const unsigned char* embedded_weights() { return tv_face_detector_weights; }
size_t embedded_weights_size() { return size_t(tv_face_detector_weights_size); }

namespace {

constexpr uint32_t kVersion = 1;
constexpr uint32_t kPointwise = 1;
constexpr uint32_t kDepthwise = 2;

// Assembles the value byte by byte, so the result is little-endian whatever the host order.
uint32_t read_u32(const unsigned char* p) {
  return uint32_t(p[0]) | uint32_t(p[1]) << 8 | uint32_t(p[2]) << 16 | uint32_t(p[3]) << 24;
}

// A pointwise layer has in × out weights; a depthwise layer has one 3x3 kernel per channel, so 32
// channels give 288.
uint32_t weight_count(const LayerSpec& s) {
  return s.pointwise ? uint32_t(s.inChannels * s.outChannels) : uint32_t(9 * s.inChannels);
}

// Returns false so callers can write `return fail(...)`; a negative layer marks a problem with the
// whole file.
bool fail(const char* what, int layer) {
  if (layer < 0)
    std::fprintf(stderr, "face detector weights: %s; detection disabled.\n", what);
  else
    std::fprintf(stderr, "face detector weights: layer %d: %s; detection disabled.\n", layer, what);
  return false;
}

}  // namespace

bool bind_weights(const unsigned char* file, size_t size, LayerSpec* table, int count, std::vector<float>& storage) {
  if (size == 0) return fail("none were built in", -1);
  // For example, 10 layers need 12 + 240 = 252 header bytes.
  const size_t header = 12 + size_t(count) * 24;
  if (size < header) return fail("file too short", -1);
  if (std::memcmp(file, "TVFW", 4) != 0) return fail("bad magic", -1);
  if (read_u32(file + 4) != kVersion) return fail("unsupported version", -1);
  if (read_u32(file + 8) != uint32_t(count)) return fail("wrong layer count", -1);

  size_t values = 0;
  for (int i = 0; i < count; ++i) {
    const LayerSpec& s = table[i];
    const unsigned char* h = file + 12 + size_t(i) * 24;
    const uint32_t kind = s.pointwise ? kPointwise : kDepthwise;
    if (read_u32(h) != uint32_t(s.inChannels) || read_u32(h + 4) != uint32_t(s.outChannels))
      return fail("channel counts differ from the network's", i);
    if (read_u32(h + 8) != kind) return fail("layer kind differs from the network's", i);
    if (read_u32(h + 12) != uint32_t(s.applyRelu)) return fail("ReLU flag differs from the network's", i);
    if (read_u32(h + 16) != weight_count(s)) return fail("weight count differs from the network's", i);
    if (read_u32(h + 20) != uint32_t(s.outChannels)) return fail("bias count differs from the network's", i);
    values += weight_count(s) + size_t(s.outChannels);
  }
  // The size must match exactly, so a file with trailing bytes is rejected as well as a short one.
  if (size != header + values * 4) return fail("file size does not match its headers", -1);

  // The table entries point into storage. Resizing or destroying storage afterwards leaves those
  // pointers dangling.
  storage.resize(values);
  std::memcpy(storage.data(), file + header, values * 4);  // little-endian float32, as on x86
  size_t offset = 0;
  for (int i = 0; i < count; ++i) {
    table[i].weights = storage.data() + offset;
    offset += weight_count(table[i]);
    table[i].biases = storage.data() + offset;
    offset += size_t(table[i].outChannels);
  }
  return true;
}

}  // namespace detector
