#include "detector/blob.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <utility>

namespace tv {

namespace {
// Larger requests can only come from absurd image sizes; treat them as a failed allocation
// rather than letting the byte count wrap.
constexpr uint64_t kMaxBlobBytes = uint64_t(1) << 36;
}  // namespace

Blob::Blob(int r, int c, int ch) : rows(r), cols(c), channels(ch) {
  if (ch <= 0) return;
  channel_step = ((ch * 4 + 15) / 16) * 16;
  if (r <= 0 || c <= 0) return;
  const uint64_t elements = uint64_t(r) * uint64_t(c);
  const uint64_t bytes = elements * uint64_t(channel_step);
  if (elements <= kMaxBlobBytes / uint64_t(channel_step)) {
    const size_t rounded = size_t((bytes + 127) / 128 * 128);
    data = static_cast<float*>(std::aligned_alloc(128, rounded));
  }
  if (data == nullptr) {
    std::fprintf(stderr, "Failed to alloc memeory for uint8 data blob: %d*%d*%d\n", r, c, ch);
    return;
  }
  std::memset(data, 0, size_t(bytes));
}

Blob::Blob(Blob&& o) noexcept
    : rows(o.rows), cols(o.cols), channels(o.channels), channel_step(o.channel_step), data(o.data) {
  o.data = nullptr;
}

Blob& Blob::operator=(Blob&& o) noexcept {
  if (this != &o) {
    std::free(data);
    rows = o.rows;
    cols = o.cols;
    channels = o.channels;
    channel_step = o.channel_step;
    data = std::exchange(o.data, nullptr);
  }
  return *this;
}

Blob::~Blob() { std::free(data); }

}  // namespace tv
