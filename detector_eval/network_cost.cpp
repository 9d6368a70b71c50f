#include "detector_eval/network_cost.h"

#include "detector/layers.h"

namespace detector_eval {

namespace {

// The stride of the map each table entry runs on.
int layer_stride(int i) {
  if (i <= 2) return 2;
  if (i <= 10) return 4;
  if (i <= 14) return 8;
  if (i <= 18) return 16;
  if (i <= 22) return 32;
  if (i <= 28) return 8 << ((i - 23) / 2);  // necks 23-24, 25-26, 27-28
  return 8 << ((i - 29) % 6 / 2);           // heads: pairs for strides 8, 16, 32 in each group of six
}

}  // namespace

int64_t network_macs(int width, int height) {
  const int64_t wp = (int64_t(width) - 1) / 32 * 32 + 32, hp = (int64_t(height) - 1) / 32 * 32 + 32;
  int64_t total = 0;
  for (int i = 0; i < detector::kLayerCount; ++i) {
    const detector::LayerSpec& s = detector::detector_layers[i];
    const int64_t cells = (wp / layer_stride(i)) * (hp / layer_stride(i));
    total += cells * (s.pointwise ? int64_t(s.inChannels) * s.outChannels : 9 * int64_t(s.inChannels));
  }
  return total;
}

}  // namespace detector_eval
