#include "detector/blob.h"

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <new>
#include <utility>
#include <vector>

#include "platform/platform.h"

namespace detector {

namespace {

// Larger requests can only come from absurd image sizes; treat them as a failed allocation
// rather than letting the byte count wrap.
constexpr uint64_t kMaxBlobBytes = uint64_t(1) << 36;

// A forward pass creates and releases the same large Blobs every frame. Handing those back to
// the system and faulting fresh pages in each time costs more than the convolutions, so a thread
// keeps the large blocks its detections release for the next detection.
constexpr size_t kCachedMinBytes = size_t(1) << 12;
constexpr size_t kCacheLimitBytes = size_t(256) << 20;

struct Block {
  void* data;
  size_t bytes;
  uint64_t detection;  // the detection that last released it
};

struct BlockCache {
  std::vector<Block> blocks;
  size_t total = 0;
  int depth = 0;  // open BlockReuse scopes
  uint64_t detection = 0;
};

// The calling thread's cache, or null before its first detection. A plain pointer: a thread_local
// object with a destructor, or a thread-specific key's destructor, would run our code while the thread
// ends, which mingw's emulated thread-locals get wrong and which may come after the library unloaded.
// Threads that end while the process goes on free it with release_thread_blocks.
thread_local BlockCache* cache = nullptr;

void free_cache(BlockCache* c) {
  for (const Block& b : c->blocks) platform::free_aligned(b.data);
  delete c;
}

BlockCache* thread_cache() noexcept {
  if (cache == nullptr) cache = new (std::nothrow) BlockCache;
  return cache;
}

size_t storage_bytes(uint64_t bytes) { return size_t((bytes + 127) / 128 * 128); }

bool reusing() { return cache != nullptr && cache->depth > 0; }

void* acquire(size_t bytes) {
  if (bytes >= kCachedMinBytes && reusing()) {
    // The smallest block that fits, within a quarter more than asked: successive detections at one
    // size ask for the same sizes in the same order, so each finds the very block it used before
    // and the cache settles at what one detection takes.
    std::vector<Block>& blocks = cache->blocks;
    size_t best = blocks.size();
    for (size_t i = 0; i < blocks.size(); ++i)
      if (blocks[i].bytes >= bytes && blocks[i].bytes <= bytes + bytes / 4 &&
          (best == blocks.size() || blocks[i].bytes < blocks[best].bytes))
        best = i;
    if (best < blocks.size()) {
      void* p = blocks[best].data;
      cache->total -= blocks[best].bytes;
      blocks.erase(blocks.begin() + std::ptrdiff_t(best));
      return p;
    }
  }
  return platform::allocate_aligned(128, bytes);
}

// Never throws: it runs in destructors, and a cache that cannot grow frees the block instead.
void release(void* p, size_t bytes) noexcept {
  if (p == nullptr) return;
  if (bytes >= kCachedMinBytes && reusing() && cache->total + bytes <= kCacheLimitBytes) {
    try {
      cache->blocks.push_back({p, bytes, cache->detection});
      cache->total += bytes;
      return;
    } catch (...) {
    }
  }
  platform::free_aligned(p);
}

size_t blob_bytes(const Blob& b) {
  return storage_bytes(uint64_t(b.rows) * uint64_t(b.cols) * uint64_t(b.channelStep));
}

}  // namespace

Blob::Blob(int r, int c, int ch) : Blob(r, c, ch, true) {}

Blob Blob::for_overwrite(int r, int c, int ch) { return Blob(r, c, ch, false); }

Blob::Blob(int r, int c, int ch, bool zero) : rows(r), cols(c), channels(ch) {
  if (ch <= 0) return;
  channelStep = ((ch * 4 + 15) / 16) * 16;
  if (r <= 0 || c <= 0) return;
  const uint64_t elements = uint64_t(r) * uint64_t(c);
  if (elements <= kMaxBlobBytes / uint64_t(channelStep)) data = static_cast<float*>(acquire(blob_bytes(*this)));
  if (data == nullptr) {
    std::fprintf(stderr, "Failed to alloc memeory for uint8 data blob: %d*%d*%d\n", r, c, ch);
    return;
  }
  if (zero) std::memset(data, 0, size_t(elements) * size_t(channelStep));
}

Blob::Blob(Blob&& o) noexcept
    : rows(o.rows), cols(o.cols), channels(o.channels), channelStep(o.channelStep), data(o.data) {
  o.data = nullptr;
}

Blob& Blob::operator=(Blob&& o) noexcept {
  if (this != &o) {
    if (data) release(data, blob_bytes(*this));
    rows = o.rows;
    cols = o.cols;
    channels = o.channels;
    channelStep = o.channelStep;
    data = std::exchange(o.data, nullptr);
  }
  return *this;
}

Blob::~Blob() {
  if (data) release(data, blob_bytes(*this));
}

BlockReuse::BlockReuse() noexcept {
  BlockCache* c = thread_cache();
  if (c != nullptr && c->depth++ == 0) ++c->detection;
}

BlockReuse::~BlockReuse() {
  BlockCache* c = cache;
  if (c == nullptr || --c->depth > 0) return;
  // Blocks a detection did not take are left from a larger size (or a fragment of one).
  const uint64_t current = c->detection;
  auto stale =
      std::partition(c->blocks.begin(), c->blocks.end(), [current](const Block& b) { return b.detection == current; });
  for (auto it = stale; it != c->blocks.end(); ++it) {
    platform::free_aligned(it->data);
    c->total -= it->bytes;
  }
  c->blocks.erase(stale, c->blocks.end());
}

size_t cached_block_bytes() { return cache != nullptr ? cache->total : 0; }

void release_thread_blocks() noexcept {
  if (cache == nullptr || cache->depth > 0) return;
  free_cache(cache);
  cache = nullptr;
}

}  // namespace detector
