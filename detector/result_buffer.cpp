/*
 * Packs the detector's faces into a caller-supplied buffer. facedetect_cnn rejects a null buffer,
 * clears the count, runs detect_faces and passes the list to write_detections. write_detections
 * writes an int32 count followed by fixed 32-byte records.
 */
#include "detector/result_buffer.h"

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <cstring>

#include "detector/facedetect.h"

namespace detector {

namespace {

// Keeps only the low sixteen bits of v and stores them in host byte order; memcpy allows an
// unaligned p. Example: 70000 & 0xffff gives 4464.
void put16(unsigned char* p, int v) {
  const int16_t low = int16_t(uint16_t(uint32_t(v) & 0xffffu));
  std::memcpy(p, &low, 2);
}

}  // namespace

int* write_detections(unsigned char* result_buffer, const std::vector<FaceDetection>& faces) {
  // The cap keeps every write within 4 + 1024 * 32 bytes; faces after the 1024th are dropped.
  const int32_t count = int32_t(std::min<size_t>(faces.size(), 1024));
  std::memcpy(result_buffer, &count, 4);
  for (int32_t k = 0; k < count; ++k) {
    const FaceDetection& f = faces[size_t(k)];
    unsigned char* rec = result_buffer + 4 + 32 * size_t(k);
    // The conversion truncates toward zero: a score of 0.876 gives 87.6, stored as 87.
    put16(rec, int(f.score * 100.f));
    const int fields[14] = {f.box.x,  f.box.y,  f.box.w,  f.box.h,    f.eye1.x,   f.eye1.y,   f.eye2.x,
                            f.eye2.y, f.nose.x, f.nose.y, f.mouth1.x, f.mouth1.y, f.mouth2.x, f.mouth2.y};
    // Field i goes to byte 2 * (i + 1), so the fields fill bytes 2 to 29 of the record.
    for (int i = 0; i < 14; ++i) put16(rec + 2 * (i + 1), fields[i]);
  }
  return reinterpret_cast<int*>(result_buffer);
}

int* facedetect_cnn(unsigned char* result_buffer, const unsigned char* image, int width, int height, int row_step) {
  if (result_buffer == nullptr) {
    std::fprintf(stderr, "%s: null buffer memory.\n", "facedetect_cnn");
    return nullptr;
  }
  std::memset(result_buffer, 0, 4);
  return write_detections(result_buffer, detect_faces(image, width, height, row_step));
}

}  // namespace detector
