// Resident memory of several detection workers: THREADS threads (default 8, one per plugin
// instance) each detect a picture ROUNDS times (default 4) at W x H (default 1920 x 1080, the
// plugin's Full setting), then wait while the process's resident size is read, as idle workers
// between detections hold it.
#include <condition_variable>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "detector/blob.h"
#include "detector/facedetect.h"

namespace {

long resident_kib() {
  std::ifstream status("/proc/self/status");
  std::string line;
  while (std::getline(status, line))
    if (line.rfind("VmRSS:", 0) == 0) return std::atol(line.c_str() + 6);
  return -1;
}

}  // namespace

int main(int argc, char** argv) {
  const int threads = argc > 1 ? std::atoi(argv[1]) : 8;
  const int rounds = argc > 2 ? std::atoi(argv[2]) : 4;
  const int w = argc > 3 ? std::atoi(argv[3]) : 1920, h = argc > 4 ? std::atoi(argv[4]) : 1080;
  // A picture with structure at every scale, so the detector works as on a real frame.
  std::vector<unsigned char> picture(size_t(w) * h * 3);
  for (int y = 0; y < h; ++y)
    for (int x = 0; x < w; ++x)
      for (int c = 0; c < 3; ++c)
        picture[(size_t(y) * w + x) * 3 + c] = (unsigned char)((x * (3 + c) ^ y * 5) + (x * y >> 7));
  detector::detect_faces(picture.data(), 64, 64, 3 * w);  // the weights are prepared before the baseline reading
  const long before = resident_kib();

  std::mutex lock;
  std::condition_variable cv;
  int finished = 0;
  bool measured = false;
  std::vector<std::thread> workers;
  for (int t = 0; t < threads; ++t)
    workers.emplace_back([&] {
      for (int r = 0; r < rounds; ++r) detector::detect_faces(picture.data(), w, h, 3 * w);
      std::unique_lock<std::mutex> g(lock);
      ++finished;
      cv.notify_all();
      cv.wait(g, [&] { return measured; });
      g.unlock();
      detector::release_thread_blocks();
    });
  long idle = 0;
  {
    std::unique_lock<std::mutex> g(lock);
    cv.wait(g, [&] { return finished == threads; });
    idle = resident_kib();
    measured = true;
  }
  cv.notify_all();
  for (std::thread& t : workers) t.join();
  std::printf("%d threads x %d detections at %dx%d: resident %.1f MB before, %.1f MB with the workers idle\n", threads,
              rounds, w, h, before / 1024.0, idle / 1024.0);
  return 0;
}
