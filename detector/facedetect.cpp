#include "detector/facedetect.h"

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <new>

#include "detector/network.h"

namespace tv {

namespace {

constexpr int kStrides[3] = {8, 16, 32};

std::vector<FaceDetection> decode_heads(HeadOutputs& heads) {
  // A failed forward pass has already been reported.
  if (heads.empty()) return {};
  for (int s = 0; s < 3; ++s) {
    const Blob priors = make_priors(heads.bbox[s].cols, heads.bbox[s].rows, kStrides[s], 0);
    bbox_decode(heads.bbox[s], priors, kStrides[s]);
    kps_decode(heads.kps[s], priors, kStrides[s]);
  }
  auto join = [](const Blob* b) { return concat3(blob2vector(b[0]), blob2vector(b[1]), blob2vector(b[2])); };
  Blob cls = join(heads.cls);
  Blob obj = join(heads.obj);
  const Blob bbox = join(heads.bbox);
  const Blob kps = join(heads.kps);
  sigmoid(cls);
  sigmoid(obj);
  return detection_output(cls, bbox, kps, obj, 0.45f, 0.2f, 1000, 512);
}

// The forward pass and decoding; layers whose heads merge are decoded from the merged maps.
std::vector<FaceDetection> detect(const ConvLayer* layers, const unsigned char* image, int width, int height,
                                  int row_step) {
  HeadMaps maps;
  if (run_network_maps(layers, image, width, height, row_step, maps)) {
    // A failed forward pass has already been reported.
    if (maps.empty()) return {};
    return decode_maps(maps.all, kStrides, 0.45f, 0.2f, 1000, 512);
  }
  HeadOutputs heads = run_network(layers, image, width, height, row_step);
  return decode_heads(heads);
}

void put16(unsigned char* p, int v) {
  const int16_t low = int16_t(uint16_t(uint32_t(v) & 0xffffu));
  std::memcpy(p, &low, 2);
}

}  // namespace

namespace {

// Storage the detector cannot get answers "no faces": a detection runs inside a host that must
// carry on without it.
template <typename Detect>
std::vector<FaceDetection> guarded(Detect detect) {
  try {
    BlockReuse reuse;
    return detect();
  } catch (const std::bad_alloc&) {
    std::fprintf(stderr, "facedetect_cnn: out of memory; no faces this time.\n");
    return {};
  }
}

}  // namespace

std::vector<FaceDetection> detect_faces(const unsigned char* image, int width, int height, int row_step) {
  return guarded([&] {
    const ConvLayer* layers = network_layers();
    return layers ? detect(layers, image, width, height, row_step) : std::vector<FaceDetection>();
  });
}

std::vector<FaceDetection> detect_faces(const ConvLayer* layers, const unsigned char* image, int width, int height,
                                        int row_step) {
  return guarded([&] { return detect(layers, image, width, height, row_step); });
}

int* write_detections(unsigned char* result_buffer, const std::vector<FaceDetection>& faces) {
  const int32_t count = int32_t(std::min<size_t>(faces.size(), 1024));
  std::memcpy(result_buffer, &count, 4);
  for (int32_t k = 0; k < count; ++k) {
    const FaceDetection& f = faces[size_t(k)];
    unsigned char* rec = result_buffer + 4 + 32 * size_t(k);
    put16(rec, int(f.score * 100.f));
    const int fields[14] = {f.x,
                            f.y,
                            f.w,
                            f.h,
                            f.landmarks[0],
                            f.landmarks[1],
                            f.landmarks[2],
                            f.landmarks[3],
                            f.landmarks[4],
                            f.landmarks[5],
                            f.landmarks[6],
                            f.landmarks[7],
                            f.landmarks[8],
                            f.landmarks[9]};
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

}  // namespace tv
