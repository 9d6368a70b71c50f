/*
 * Runs the detector's forward pass on an image. It builds the first layer's input from the pixels,
 * applies the convolution, pooling and upsample-add steps in table order, and hands each stride's
 * head results to a HeadSink. The generic Blob operations check their inputs, print a message and
 * return an empty Blob on failure. The fused paths (conv_pair, upsample_add, the stride-8 helpers)
 * fall back to those operations when shapes or layers do not fit. Heads run as merged layers when
 * available, and their output is either split into four Blobs or kept as one map per stride.
 */
#include "detector/network.h"

#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <utility>

#include <xmmintrin.h>

#include "detector/kernels.h"
#include "detector/row_ops.h"
#include "detector/row_pipeline.h"

namespace detector {

Blob setDataFrom3x3S2P1to1x1S1P0FromImage(const unsigned char* image, int width, int height, int channels, int row_step,
                                          int pad) {
  // If image_ok rejects the image or the conversion cannot be set up, the result is an empty Blob.
  // Otherwise each output row j is filled by conversion.convert.
  if (!image_ok(image, width, height, channels, pad)) return Blob();
  Blob out(padded_half(height), padded_half(width), 32);
  if (out.empty()) return out;
  ImageConversion conversion(image, width, height, row_step, out.cols);
  if (!conversion.ok()) return Blob();
  for (int j = 0; j < out.rows; ++j) conversion.convert(j, 0, out.cols, out.at(j, 0));
  return out;
}

Blob convolution(const Blob& in, const ConvLayer& layer, bool do_relu) {
  if (in.empty() || layer.weights.empty() || layer.biases.empty()) {
    std::fprintf(stderr, "convolution: The input data or filter data is empty\n");
    return Blob();
  }
  if (in.channels != layer.inChannels) {
    std::fprintf(stderr, "convolution: The input data dimension cannot meet filters: %d vs %d\n", in.channels,
                 layer.inChannels);
    return Blob();
  }
  const bool pointwise = layer.pointwise && !layer.depthwise;
  const bool depthwise = layer.depthwise && !layer.pointwise;
  if (!pointwise && !depthwise) {
    std::fprintf(stderr, "convolution: Unsupported filter type.\n");
    return Blob();
  }
  // The output keeps the input's rows and columns; only the channel count changes, to the layer's
  // outChannels.
  Blob out = Blob::for_overwrite(in.rows, in.cols, layer.outChannels);
  if (out.empty()) return out;
  if (pointwise)
    run_pointwise(best_kernels(), in, layer, do_relu, out);
  else
    run_depthwise(best_kernels(), in, layer, do_relu, out);
  return out;
}

bool relu(Blob& blob) {
  if (blob.empty()) {
    std::fprintf(stderr, "relu: The input data is empty.\n");
    return false;
  }
  // The loop spans elements times step, so it covers padding lanes too; negative values become -0.
  const size_t n = blob.elements() * size_t(blob.step());
  for (size_t i = 0; i < n; ++i) blob.data[i] = blob.data[i] > 0.f ? blob.data[i] : blob.data[i] * 0.f;
  return true;
}

Blob maxpooling2x2S2(const Blob& in) {
  if (in.empty()) {
    std::fprintf(stderr, "maxpooling2x2S2: The input data is empty.\n");
    return Blob();
  }
  // The output size is ceil((n - 3) / 2) + 1: 10 rows give 5, 9 rows give 4, 2 rows give 1, and a
  // single row gives 0, which is rejected below.
  const int rows = int(std::ceil((float(in.rows) - 3.f) / 2.f)) + 1;
  const int cols = int(std::ceil((float(in.cols) - 3.f) / 2.f)) + 1;
  if (rows < 1 || cols < 1) {
    std::fprintf(stderr, "maxpooling2x2S2: The size of the output is not correct. (%d, %d).\n", rows, cols);
    return Blob();
  }
  Blob out = Blob::for_overwrite(rows, cols, in.channels);
  if (out.empty()) return out;
  for (int r = 0; r < rows; ++r) {
    // The second source row is clamped to the last input row so the read never passes the end of
    // the map.
    const int r1 = 2 * r + 1 < in.rows ? 2 * r + 1 : in.rows - 1;
    pool_row(in.at(2 * r, 0), in.at(r1, 0), in.cols, in.step(), out.at(r, 0), cols);
  }
  return out;
}

Blob upsampleX2(const Blob& in) {
  if (in.empty()) {
    std::fprintf(stderr, "upsampleX2: The input data is empty.\n");
    return Blob();
  }
  Blob out = Blob::for_overwrite(in.rows * 2, in.cols * 2, in.channels);
  if (out.empty()) return out;
  const size_t bytes = size_t(in.channelStep);
  // Output element (r, c) copies all channelStep bytes of input element (r / 2, c / 2), so each
  // input element fills a 2x2 block.
  for (int r = 0; r < out.rows; ++r)
    for (int c = 0; c < out.cols; ++c) std::memcpy(out.at(r, c), in.at(r / 2, c / 2), bytes);
  return out;
}

Blob elementAdd(const Blob& a, const Blob& b) {
  if (a.empty() || b.empty() || a.rows != b.rows || a.cols != b.cols || a.channels != b.channels) {
    std::fprintf(stderr, "elementAdd: The two input datas must be in the same shape.\n");
    return Blob();
  }
  Blob out = Blob::for_overwrite(a.rows, a.cols, a.channels);
  if (out.empty()) return out;
  // The sums span each element's full step, padding lanes included.
  const size_t n = a.elements() * size_t(a.step());
  for (size_t i = 0; i < n; ++i) out.data[i] = a.data[i] + b.data[i];
  return out;
}

Blob upsample_add(const Blob& coarse, const Blob& fine) {
  // Any shape other than exactly twice the coarse one takes the generic route, where elementAdd
  // reports a mismatch. Coarse 5x5 with fine 10x10 is fused, while fine 11x10 returns empty.
  if (coarse.empty() || fine.empty() || fine.rows != 2 * coarse.rows || fine.cols != 2 * coarse.cols ||
      fine.channels != coarse.channels)
    return elementAdd(upsampleX2(coarse), fine);
  Blob out = Blob::for_overwrite(fine.rows, fine.cols, fine.channels);
  if (out.empty()) return out;
  for (int r = 0; r < fine.rows; ++r)
    upsample_add_row(coarse.at(r / 2, 0), fine.at(r, 0), fine.cols, fine.step(), out.at(r, 0));
  return out;
}

namespace {

bool usable(const ConvLayer& l, bool pointwise) {
  // A layer is usable when it is exactly the requested kind and has both weights and biases.
  return l.pointwise == pointwise && l.depthwise == !pointwise && !l.weights.empty() && !l.biases.empty();
}

}  // namespace

// Computes the pointwise rows just ahead of the depthwise row that needs them, in a three-row ring,
// rather than materialising the whole intermediate map: the same arithmetic in the same order,
// without a full-size allocation and with the intermediate still in cache.
Blob conv_pair(const Blob& in, const ConvLayer& pointwise, const ConvLayer& depthwise, bool do_relu) {
  if (in.empty() || !usable(pointwise, true) || !usable(depthwise, false) || in.channels != pointwise.inChannels ||
      depthwise.inChannels != pointwise.outChannels) {
    // Unusable layers or mismatched channel counts go through two convolution calls, which report
    // the problem and return empty.
    const Blob mid = convolution(in, pointwise, false);
    return convolution(mid, depthwise, do_relu);
  }
  Blob ring = Blob::for_overwrite(3, in.cols, pointwise.outChannels);
  Blob out = Blob::for_overwrite(in.rows, in.cols, depthwise.outChannels);
  if (ring.empty() || out.empty()) return Blob();
  const KernelSet& k = best_kernels();
  // Row r uses slot r % 3. compute(r + 1) runs before row r's depthwise step and overwrites the
  // slot of row r - 2, which row r no longer reads. For r 3, row 4 replaces row 1 in slot 1, and
  // rows 2, 3 and 4 come from slots 2, 0 and 1.
  auto ring_row = [&](int r) { return ring.at(r % 3, 0); };
  auto compute = [&](int r) {
    // The pointwise rows get no ReLU, matching convolution(in, pointwise, false) in the fallback.
    k.pointwise(in.at(r, 0), size_t(in.cols), in.step(), pointwise, false, ring_row(r), ring.step());
  };
  compute(0);
  for (int r = 0; r < in.rows; ++r) {
    if (r + 1 < in.rows) compute(r + 1);
    // Null rows above the first row and below the last make the depthwise kernel treat them as
    // zeros.
    const float* rows[3] = {r > 0 ? ring_row(r - 1) : nullptr, ring_row(r),
                            r + 1 < in.rows ? ring_row(r + 1) : nullptr};
    k.depthwise(rows, in.cols, ring.step(), depthwise, do_relu, out.at(r, 0));
  }
  return out;
}

Blob conv_unit(const Blob& in, const ConvLayer& l1, const ConvLayer& l2, const ConvLayer& l3, const ConvLayer& l4,
               bool do_relu) {
  // The first pair always applies ReLU; only the second pair follows do_relu.
  const Blob mid = conv_pair(in, l1, l2, true);
  return conv_pair(mid, l3, l4, do_relu);
}

bool HeadOutputs::empty() const {
  for (int s = 0; s < 3; ++s)
    if (cls[s].empty() || obj[s].empty() || bbox[s].empty() || kps[s].empty()) return true;
  return false;
}

namespace {

// Channels [first, first + channels) of every element of `merged`, with zero padding.
Blob channel_range(const Blob& merged, int first, int channels) {
  Blob out = Blob::for_overwrite(merged.rows, merged.cols, channels);
  if (out.empty()) return out;
  // The first n lanes of a vector.
  alignas(16) static const uint32_t kLanes[4][4] = {{0, 0, 0, 0}, {~0u, 0, 0, 0}, {~0u, ~0u, 0, 0}, {~0u, ~0u, ~0u, 0}};
  // Output is written four floats at a time with aligned stores. `whole` is the channel count
  // rounded down to a multiple of 4, and `rest` is the 0 to 3 channels left over.
  const int step = out.step();
  const int whole = channels / 4 * 4;
  const int rest = channels - whole;
  // The partial vector is read whole when that stays inside the element, else a value at a time.
  const bool rest_whole = first + whole + 4 <= merged.step();
  // kLanes[rest] keeps the first `rest` lanes and clears the others to +0.
  const __m128 rest_lanes = _mm_load_ps(reinterpret_cast<const float*>(kLanes[rest]));
  for (size_t i = 0; i < merged.elements(); ++i) {
    const float* x = merged.data + i * size_t(merged.step()) + first;
    float* y = out.data + i * size_t(step);
    for (int k = 0; k < whole; k += 4) _mm_store_ps(y + k, _mm_loadu_ps(x + k));
    if (rest == 0) continue;
    if (rest_whole) {
      _mm_store_ps(y + whole, _mm_and_ps(_mm_loadu_ps(x + whole), rest_lanes));
      continue;
    }
    int k = whole;
    for (; k < channels; ++k) y[k] = x[k];
    for (; k < step; ++k) y[k] = 0.f;
  }
  return out;
}

// The merged heads' output of stride index s split into the four head outputs.
void split_heads(const Blob& all, HeadOutputs& out, int s) {
  // Head h takes kHeadChannels[h] channels starting at kHeadFirstChannel[h].
  Blob* parts[4] = {&out.cls[s], &out.bbox[s], &out.obj[s], &out.kps[s]};
  for (int h = 0; h < 4; ++h) *parts[h] = channel_range(all, kHeadFirstChannel[h], kHeadChannels[h]);
}

// Where the forward pass leaves each stride's heads: the merged map as it is (`maps`), split into
// the four head outputs (`split`), or, without merged heads, one pair per head into `split`.
struct HeadSink {
  // L is read only when there are no merged heads. Each caller sets one of split and maps, and
  // steps may be null.
  const ConvLayer* L;
  const MergedHeads* merged;
  HeadOutputs* split;
  HeadMaps* maps;
  std::vector<Shape>* steps;

  // The merged output of stride index s, its four heads noted in the order they ran unmerged.
  void put(Blob all, int s) {
    // Shapes are noted in the order cls, bbox, kps, obj, as the unmerged path runs them; an empty
    // result notes zero shapes.
    if (steps)
      for (int h : {0, 1, 3, 2})
        steps->push_back(all.empty() ? Shape{0, 0, 0} : Shape{all.rows, all.cols, kHeadChannels[h]});
    // The maps sink takes the merged map even when it is empty, while the split sink leaves the
    // head Blobs empty on failure.
    if (maps)
      maps->all[s] = std::move(all);
    else if (!all.empty())
      split_heads(all, *split, s);
  }

  // The four heads of stride index s from its neck.
  void run(const Blob& neck, int s) {
    // With merged heads, a single conv_pair produces all 16 channels for the stride.
    if (merged) return put(conv_pair(neck, merged->pointwise[s], merged->depthwise[s], false), s);
    HeadOutputs& out = *split;
    auto head = [&](int h) { return conv_pair(neck, L[layer::head(h, s)], L[layer::head(h, s) + 1], false); };
    out.cls[s] = head(0);
    out.bbox[s] = head(1);
    // kps runs before obj here, and steps records the same order.
    out.kps[s] = head(3);
    out.obj[s] = head(2);
    if (steps)
      for (const Blob* b : {&out.cls[s], &out.bbox[s], &out.kps[s], &out.obj[s]})
        steps->push_back({b->rows, b->cols, b->channels});
  }
};

void forward(const ConvLayer* L, HeadSink& heads, const unsigned char* image, int width, int height, int row_step,
             std::vector<Shape>* steps) {
  auto note = [steps](const Blob& b) {
    if (steps) steps->push_back({b.rows, b.cols, b.channels});
  };
  // The unit whose layers begin at table entry `first`.
  auto unit_at = [L](const Blob& x, int first) {
    return conv_unit(x, L[first], L[first + 1], L[first + 2], L[first + 3], true);
  };
  Blob f8, f16;
  // When streamable(L) holds, stride8_features builds the stride-8 features straight from the
  // image and records its own steps. Otherwise the same stages run one Blob at a time.
  if (streamable(L)) {
    f8 = stride8_features(L, image, width, height, row_step, steps);
  } else {
    Blob x = setDataFrom3x3S2P1to1x1S1P0FromImage(image, width, height, 3, row_step, 32);
    note(x);
    x = convolution(x, L[layer::kFirst], true);
    note(x);
    x = conv_pair(x, L[layer::kStage0], L[layer::kStage0 + 1], true);
    note(x);
    x = maxpooling2x2S2(x);
    note(x);
    x = unit_at(x, layer::kStage1);
    note(x);
    x = unit_at(x, layer::kStage1 + 4);
    note(x);
    x = maxpooling2x2S2(x);
    note(x);
    f8 = unit_at(x, layer::kStage2);
    note(f8);
  }
  {
    Blob x = maxpooling2x2S2(f8);
    note(x);
    f16 = unit_at(x, layer::kStage3);
    note(f16);
  }
  Blob n32;
  {
    Blob x = maxpooling2x2S2(f16);
    note(x);
    const Blob f32 = unit_at(x, layer::kStage4);
    note(f32);
    n32 = conv_pair(f32, L[layer::kNeck32], L[layer::kNeck32 + 1], true);
    note(n32);
  }
  // Heads run coarsest first (stride 32, then 16, then 8), so index 2 is filled before indices 1
  // and 0.
  heads.run(n32, 2);
  Blob n16 = upsample_add_pair(n32, f16, L[layer::kNeck16], L[layer::kNeck16 + 1]);
  // An empty fused result sends the neck through the separate upsample_add and conv_pair steps
  // instead.
  if (n16.empty()) n16 = conv_pair(upsample_add(n32, f16), L[layer::kNeck16], L[layer::kNeck16 + 1], true);
  note(n16);
  // The stride-32 neck and the stride-16 features are no longer needed, so they are dropped before
  // the stride-8 work.
  n32 = Blob();
  f16 = Blob();
  heads.run(n16, 1);
  // With merged heads, stride8_heads computes the stride-8 neck and its heads together and reports
  // the neck's shape through n8_shape. An empty result falls through to the stepwise neck below.
  if (heads.merged) {
    Shape n8_shape;
    Blob all = stride8_heads(n16, f8, L[layer::kNeck8], L[layer::kNeck8 + 1], heads.merged->pointwise[0],
                             heads.merged->depthwise[0], &n8_shape);
    if (!all.empty()) {
      if (steps) steps->push_back(n8_shape);
      n16 = Blob();
      f8 = Blob();
      heads.put(std::move(all), 0);
      return;
    }
  }
  Blob n8 = conv_pair(upsample_add(n16, f8), L[layer::kNeck8], L[layer::kNeck8 + 1], true);
  note(n8);
  n16 = Blob();
  f8 = Blob();
  heads.run(n8, 0);
}

}  // namespace

// True when any stride's map is empty.
bool HeadMaps::empty() const { return all[0].empty() || all[1].empty() || all[2].empty(); }

HeadOutputs run_network(const ConvLayer* L, const unsigned char* image, int width, int height, int row_step,
                        std::vector<Shape>* steps) {
  MergedHeads local;
  // The process-wide layers reuse the heads merged during preparation. Other layers are merged
  // into `local`, which lives for the duration of the call. Without merged heads, each head runs
  // as its own pair.
  const MergedHeads* merged = L == network_layers() ? network_heads() : merge_heads(L, local) ? &local : nullptr;
  HeadOutputs out;
  HeadSink heads{L, merged, &out, nullptr, steps};
  forward(L, heads, image, width, height, row_step, steps);
  return out;
}

bool run_network_maps(const ConvLayer* L, const unsigned char* image, int width, int height, int row_step,
                      HeadMaps& out) {
  MergedHeads local;
  const MergedHeads* merged = L == network_layers() ? network_heads() : merge_heads(L, local) ? &local : nullptr;
  // Only the merged path can fill HeadMaps, so without merged heads `out` is left untouched.
  if (merged == nullptr) return false;
  HeadSink heads{L, merged, nullptr, &out, nullptr};
  forward(L, heads, image, width, height, row_step, nullptr);
  return true;
}

HeadOutputs run_network(const unsigned char* image, int width, int height, int row_step, std::vector<Shape>* steps) {
  const ConvLayer* layers = network_layers();
  // Unusable process-wide weights give empty outputs instead of a pass with null layers.
  if (layers == nullptr) return HeadOutputs();
  return run_network(layers, image, width, height, row_step, steps);
}

}  // namespace detector
