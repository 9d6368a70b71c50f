#pragma once
#include <cstring>
#include <random>
#include <vector>

#include "detector/blob.h"
#include "detector/layers.h"

namespace detector::test {

inline void fill_random(Blob& b, std::mt19937& rng, float lo, float hi) {
  std::uniform_real_distribution<float> d(lo, hi);
  for (int r = 0; r < b.rows; ++r)
    for (int c = 0; c < b.cols; ++c)
      for (int k = 0; k < b.channels; ++k) b.at(r, c)[k] = d(rng);
}

inline LayerSpec with_values(LayerSpec s, const float* w, const float* b) {
  s.weights = w;
  s.biases = b;
  return s;
}

// A network of the real architecture with values chosen by the test. Weights and biases start
// at zero; `values` holds them so a test can set any of them before calling prepare().
struct TestNetwork {
  std::vector<std::vector<float>> weights, biases;
  LayerSpec table[kLayerCount];
  ConvLayer layers[kLayerCount];

  TestNetwork() {
    for (int i = 0; i < kLayerCount; ++i) {
      const LayerSpec& s = detector_layers[i];
      weights.emplace_back(size_t(s.pointwise ? s.inChannels * s.outChannels : 9 * s.inChannels), 0.f);
      biases.emplace_back(size_t(s.outChannels), 0.f);
    }
  }
  void randomise(unsigned seed, float scale) {
    std::mt19937 rng(seed);
    for (int i = 0; i < kLayerCount; ++i) {
      const float fan_in = detector_layers[i].pointwise ? float(detector_layers[i].inChannels) : 9.f;
      std::normal_distribution<float> d(0.f, scale / std::sqrt(fan_in));
      for (float& w : weights[size_t(i)]) w = d(rng);
      for (float& b : biases[size_t(i)]) b = 0.1f * d(rng);
    }
  }
  const ConvLayer* prepare() {
    for (int i = 0; i < kLayerCount; ++i)
      table[i] = with_values(detector_layers[i], weights[size_t(i)].data(), biases[size_t(i)].data());
    prepare_layers(table, kLayerCount, layers);
    return layers;
  }
};

}  // namespace detector::test
