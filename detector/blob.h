#pragma once
#include <cstddef>
#include <cstdint>

namespace detector {

// A feature map stored element by element (rows, then columns, then channels). Each element is
// padded to a multiple of four floats so kernels can work on whole 128-bit vectors; the padding
// is always zero. Storage is 128-byte aligned and zero-filled on creation.
struct Blob {
  int32_t rows = 0;
  int32_t cols = 0;
  int32_t channels = 0;
  int32_t channelStep = 0;  // bytes from one element to the next
  float* data = nullptr;

  Blob() = default;
  // Reports an allocation failure on stderr and leaves the Blob without storage.
  Blob(int rows, int cols, int channels);
  // The same without the zero-fill, for outputs that the caller overwrites completely, padding
  // included: at the larger detection sizes clearing them cost a tenth of a detection.
  static Blob for_overwrite(int rows, int cols, int channels);
  Blob(Blob&& other) noexcept;
  Blob& operator=(Blob&& other) noexcept;
  Blob(const Blob&) = delete;
  Blob& operator=(const Blob&) = delete;
  ~Blob();

  bool empty() const { return rows <= 0 || cols <= 0 || channels == 0 || data == nullptr; }
  int step() const { return channelStep / 4; }  // floats per element
  size_t elements() const { return size_t(rows) * size_t(cols); }
  float* at(int r, int c) { return data + (size_t(r) * size_t(cols) + size_t(c)) * size_t(step()); }
  const float* at(int r, int c) const { return data + (size_t(r) * size_t(cols) + size_t(c)) * size_t(step()); }

 private:
  Blob(int rows, int cols, int channels, bool zero);
};

// A Blob's rows, columns and channels without its storage: the forward pass reports its steps in
// these.
struct Shape {
  int rows, cols, channels;
};

// Released blocks are kept for reuse only while a detection runs on the thread (scopes nest); when
// the outermost scope ends, the blocks this detection did not use are freed, so a thread keeps at
// most what one detection at its current size takes.
class BlockReuse {
 public:
  BlockReuse() noexcept;
  ~BlockReuse();
  BlockReuse(const BlockReuse&) = delete;
  BlockReuse& operator=(const BlockReuse&) = delete;
};

// Bytes of released blocks the calling thread holds for reuse.
size_t cached_block_bytes();

// Frees the blocks the calling thread holds; a thread that ran detections calls it before it ends.
void release_thread_blocks() noexcept;

}  // namespace detector
