/*
 * Turns table entries into ConvLayers by copying their weights and biases into Blobs. It also
 * merges the four heads of each stride into one pointwise and one depthwise layer. The prepared
 * network lives in a single process-wide object: network_layers builds it under a once flag, and
 * network_heads goes through network_layers so preparation has always run first. prepare_layers
 * does the copying both for the table and for the merged heads.
 */
#include "detector/layers.h"

#include <cstdio>
#include <cstring>
#include <mutex>
#include <vector>

#include "detector/weights.h"

namespace detector {

void prepare_layers(const LayerSpec* table, int count, ConvLayer* out) {
  for (int i = 0; i < count; ++i) {
    const LayerSpec& s = table[i];
    ConvLayer& l = out[i];
    l.inChannels = s.inChannels;
    l.outChannels = s.outChannels;
    l.depthwise = s.depthwise;
    l.pointwise = s.pointwise;
    l.applyRelu = s.applyRelu;
    // Pointwise weights are stored twice: filter-major in weights and input-major in byInput.
    if (s.pointwise && !s.depthwise) {
      l.weights = Blob(1, s.outChannels, s.inChannels);
      l.byInput = Blob(1, s.inChannels, s.outChannels);
      // A failed allocation skips the biases too, leaving the layer unprepared.
      if (l.weights.empty() || l.byInput.empty()) continue;
      for (int f = 0; f < s.outChannels; ++f) {
        std::memcpy(l.weights.at(0, f), s.weights + size_t(f) * s.inChannels, sizeof(float) * s.inChannels);
        for (int c = 0; c < s.inChannels; ++c) {
          const float w = s.weights[size_t(f) * s.inChannels + c];
          l.byInput.at(0, c)[f] = w;
          // usedInputs ends one past the highest channel with a nonzero weight in any filter. If
          // channels 27 to 31 are zero everywhere it is 27, and all-zero weights leave it at 0.
          if (w != 0.f && c >= l.usedInputs) l.usedInputs = c + 1;
        }
      }
    } else if (s.depthwise && !s.pointwise) {
      // The source depthwise weights are tap-major: tap t's weights for all channels start at t *
      // inChannels.
      l.weights = Blob(1, 9, s.inChannels);
      if (l.weights.empty()) continue;
      for (int t = 0; t < 9; ++t)
        std::memcpy(l.weights.at(0, t), s.weights + size_t(t) * s.inChannels, sizeof(float) * s.inChannels);
    } else {
      std::fprintf(stderr, "Unsupported filter type. Only 1x1 point-wise and 3x3 depth-wise are supported.\n");
      continue;
    }
    l.biases = Blob(1, 1, s.outChannels);
    if (!l.biases.empty()) std::memcpy(l.biases.data, s.biases, sizeof(float) * s.outChannels);
  }
}

// For each stride, the merged pointwise filters are appended in head order, so the channel offsets
// match kHeadFirstChannel.
bool merge_heads(const ConvLayer* L, MergedHeads& out) {
  for (int s = 0; s < 3; ++s) {
    // dw_weights is sized and zeroed for 9 taps of 16 channels up front because it is written by
    // index, not appended.
    std::vector<float> pw_weights, pw_biases, dw_weights(9 * 16), dw_biases;
    int channel = 0;
    for (int h = 0; h < 4; ++h) {
      const ConvLayer& pw = L[layer::head(h, s)];
      const ConvLayer& dw = L[layer::head(h, s) + 1];
      const int n = kHeadChannels[h];
      if (!pw.pointwise || pw.depthwise || pw.inChannels != 64 || pw.outChannels != n || pw.weights.empty() ||
          pw.biases.empty() || !dw.depthwise || dw.pointwise || dw.inChannels != n || dw.outChannels != n ||
          dw.weights.empty() || dw.biases.empty())
        return false;
      for (int f = 0; f < n; ++f) {
        pw_weights.insert(pw_weights.end(), pw.weights.at(0, f), pw.weights.at(0, f) + 64);
        pw_biases.push_back(pw.biases.data[f]);
        dw_biases.push_back(dw.biases.data[f]);
        // Tap t of merged channel `channel` lands at t * 16 + channel, the tap-major layout
        // prepare_layers reads.
        for (int t = 0; t < 9; ++t) dw_weights[size_t(t) * 16 + size_t(channel)] = dw.weights.at(0, t)[f];
        ++channel;
      }
    }
    // These specs point into local vectors. prepare_layers copies the values into Blobs, so the
    // vectors may end with this iteration.
    const LayerSpec merged_head[2] = {{64, 16, false, true, false, pw_weights.data(), pw_biases.data()},
                                      {16, 16, true, false, false, dw_weights.data(), dw_biases.data()}};
    prepare_layers(&merged_head[0], 1, &out.pointwise[s]);
    prepare_layers(&merged_head[1], 1, &out.depthwise[s]);
    if (out.pointwise[s].byInput.empty() || out.pointwise[s].biases.empty() || out.depthwise[s].weights.empty() ||
        out.depthwise[s].biases.empty())
      return false;
  }
  return true;
}

namespace {

struct Network {
  std::vector<float> values;  // decoded weights and biases the table entries point into
  ConvLayer layers[kLayerCount];
  bool ready = false;
  MergedHeads heads;
  bool headsReady = false;
};

Network& network() {
  static Network net;
  return net;
}

// The table is copied so bind_weights can set its pointers without touching the constant table. If
// binding fails, ready stays false and no layers are prepared.
void prepare_network() {
  Network& net = network();
  LayerSpec table[kLayerCount];
  std::memcpy(table, detector_layers, sizeof(table));
  if (!bind_weights(embedded_weights(), embedded_weights_size(), table, kLayerCount, net.values)) return;
  prepare_layers(table, kLayerCount, net.layers);
  net.ready = true;
  // Merged heads are optional: if merging fails the layers stay usable, and only network_heads
  // returns null.
  net.headsReady = merge_heads(net.layers, net.heads);
}

}  // namespace

const ConvLayer* network_layers() {
  static std::once_flag once;
  // Preparation runs once per process, even under concurrent first calls, and a failed preparation
  // is never retried.
  std::call_once(once, prepare_network);
  return network().ready ? network().layers : nullptr;
}

const MergedHeads* network_heads() {
  return network_layers() != nullptr && network().headsReady ? &network().heads : nullptr;
}

}  // namespace detector
