// The detector's two kernels in every kernel set, on the layer shapes the network runs at
// 640 x 360 (maps of 320, 160, 80, 40 and 20 columns): one map row per iteration. A set the
// processor lacks is listed as skipped.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <random>
#include <string>
#include <vector>

#include "detector/kernels.h"

namespace {

using namespace detector;

struct KernelShape {
  bool pointwise;
  int cols, in, out;
};

// Each distinct (kind, width, channels) of the network at 640 x 360; the heads run merged as 64 -> 16.
const KernelShape kShapes[] = {
    {true, 320, 32, 16}, {true, 320, 16, 16},  {false, 320, 16, 16},  // stride 2
    {true, 160, 16, 16}, {false, 160, 16, 16}, {true, 160, 16, 32},  {false, 160, 32, 32},
    {true, 160, 32, 32}, {true, 160, 32, 64},  {false, 160, 64, 64},                       // stride 4
    {true, 80, 64, 64},  {false, 80, 64, 64},  {true, 80, 64, 16},   {false, 80, 16, 16},  // stride 8
    {true, 40, 64, 64},  {false, 40, 64, 64},  {true, 20, 64, 64},   {false, 20, 64, 64},  // strides 16, 32
};

struct Fixture {
  std::vector<float> weights, biases;
  ConvLayer layer;
  Blob rows;  // three input rows
  Blob out;   // one output row
};

Fixture make(const KernelShape& s) {
  Fixture f;
  std::mt19937 rng(1);
  std::uniform_real_distribution<float> d(-1.f, 1.f);
  f.weights.resize(size_t(s.pointwise ? s.in * s.out : 9 * s.in));
  f.biases.resize(size_t(s.out));
  for (float& v : f.weights) v = d(rng);
  for (float& v : f.biases) v = d(rng);
  const LayerSpec entry = {s.in, s.out, !s.pointwise, s.pointwise, false, f.weights.data(), f.biases.data()};
  prepare_layers(&entry, 1, &f.layer);
  f.rows = Blob(3, s.cols, s.in);
  for (int r = 0; r < 3; ++r)
    for (int c = 0; c < s.cols; ++c)
      for (int k = 0; k < s.in; ++k) {
        // Pointwise inputs as the network feeds them, out of a ReLU and about half zero (the
        // kernels skip zero inputs where they can), apart from the first layer's image values.
        const float v = d(rng);
        const bool after_relu = s.pointwise && !(s.in == 32 && s.out == 16);
        f.rows.at(r, c)[k] = after_relu ? std::max(v, 0.f) : v;
      }
  f.out = Blob(1, s.cols, s.out);
  return f;
}

void run(benchmark::State& state, const KernelSet* set, KernelShape shape) {
  if (!kernels_supported(*set)) {
    state.SkipWithError("this processor cannot run this set");
    return;
  }
  Fixture f = make(shape);
  const float* rows[3] = {f.rows.at(0, 0), f.rows.at(1, 0), f.rows.at(2, 0)};
  for (auto _ : state) {
    if (shape.pointwise)
      set->pointwise(rows[1], size_t(shape.cols), f.rows.step(), f.layer, true, f.out.data, f.out.step());
    else
      set->depthwise(rows, shape.cols, f.rows.step(), f.layer, true, f.out.data);
    benchmark::DoNotOptimize(f.out.data);
    benchmark::ClobberMemory();
  }
  const double macs = double(shape.cols) * (shape.pointwise ? double(shape.in) * shape.out : 9.0 * shape.in);
  state.counters["GFLOP/s"] =
      benchmark::Counter(2 * macs, benchmark::Counter::kIsIterationInvariantRate, benchmark::Counter::OneK::kIs1000);
}

}  // namespace

int main(int argc, char** argv) {
  for (const KernelSet* set : kernel_sets)
    for (const KernelShape& s : kShapes) {
      const std::string name = std::string(set->name) + (s.pointwise ? "/pointwise/" : "/depthwise/") +
                               std::to_string(s.cols) + "/" + std::to_string(s.in) + "->" + std::to_string(s.out);
      benchmark::RegisterBenchmark(name.c_str(), run, set, s);
    }
  benchmark::Initialize(&argc, argv);
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  return 0;
}
