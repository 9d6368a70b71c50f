#include "detector/facedetect.h"

#include <cstdio>
#include <new>

#include "detector/decode.h"
#include "detector/network.h"

namespace detector {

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

}  // namespace detector
