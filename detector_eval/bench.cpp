/*
 * Times detect_faces at one size over a set of pictures. Each picture is resized once and detected
 * once without timing. It is then timed `repeats` times by both thread CPU time and wall time. The
 * medians over all timings of all pictures make the row, along with a throughput figure from the
 * network's multiply-add count.
 */
#include "detector_eval/bench.h"

#include <algorithm>
#include <chrono>
#include <ctime>

#include "detector/facedetect.h"
#include "detector_eval/network_cost.h"

namespace detector_eval {

namespace {

double thread_cpu_ms() {
  timespec t;
  clock_gettime(CLOCK_THREAD_CPUTIME_ID, &t);
  return double(t.tv_sec) * 1e3 + double(t.tv_nsec) / 1e6;
}

double wall_ms() {
  return std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now().time_since_epoch()).count();
}

// Takes the vector by value because nth_element reorders it. For an even count this picks the
// upper middle value: with four values, the third smallest.
double median(std::vector<double> v) {
  if (v.empty()) return 0;
  std::nth_element(v.begin(), v.begin() + std::ptrdiff_t(v.size() / 2), v.end());
  return v[v.size() / 2];
}

}  // namespace

BenchRow bench_size(const std::vector<BgrImage>& pictures, int width, int height, int repeats) {
  std::vector<double> cpu, wall;
  for (const BgrImage& picture : pictures) {
    const BgrImage small = resize_bgr(picture, width, height);
    // The first detection at a size faults in its working memory; a live worker has done that long ago.
    detector::detect_faces(small.pixels.data(), small.width, small.height, small.row_step());
    for (int r = 0; r < repeats; ++r) {
      const double w0 = wall_ms(), c0 = thread_cpu_ms();
      detector::detect_faces(small.pixels.data(), small.width, small.height, small.row_step());
      cpu.push_back(thread_cpu_ms() - c0);
      wall.push_back(wall_ms() - w0);
    }
  }
  BenchRow row{width, height, median(cpu), median(wall), 0};
  // Counts two flops per multiply-add; dividing by ms × 1e6 gives GFLOP/s. Example: 1e9
  // multiply-adds in 20 ms gives 2e9 / 2e7 = 100. The figure stays 0 when cpuMs is 0.
  if (row.cpuMs > 0) row.gflops = 2.0 * double(network_macs(width, height)) / (row.cpuMs * 1e6);
  return row;
}

}  // namespace detector_eval
