#pragma once
#include <vector>

#include "detector_eval/image.h"

namespace detector_eval {

// The five sizes the plugin's `Detection` setting chooses between, smallest first.
constexpr int kBenchSizes[5][2] = {{368, 207}, {640, 360}, {960, 540}, {1280, 720}, {1920, 1080}};

struct BenchRow {
  int width, height;
  double cpuMs;   // median processor time of this thread per detection
  double wallMs;  // median wall-clock time per detection
  double gflops;  // from the network's multiply-adds and the processor time
};

// Detects each picture, resized to width x height beforehand, `repeats` times on the calling
// thread after one untimed detection; medians over every timed detection.
BenchRow bench_size(const std::vector<BgrImage>& pictures, int width, int height, int repeats);

}  // namespace detector_eval
