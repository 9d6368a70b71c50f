/*
 * Runs face detection on one background thread per worker. The render thread submits one RGBA
 * frame at a time; the thread converts it to BGR, takes a slot in the shared gate unless in sync
 * mode, runs the detector and publishes the observations under a new generation. pending_ stays
 * true from submit until publication, so busy() and submit keep only one frame in work. stop joins
 * the thread; let_go waits a bounded time for it to finish and then detaches it.
 */
#include "face/tracking/detection_worker.h"

#include <chrono>
#include <system_error>

#include "detector/facedetect.h"
#include "face/tracking/detection_gate.h"
#include "face/tracking/detection_input.h"
#include "face/tracking/detector_records.h"
#include "platform/platform.h"

namespace face {

DetectionWorker::DetectionWorker() : DetectionWorker(tv::facedetect_cnn, face_sync_enabled()) {}

DetectionWorker::DetectionWorker(DetectFunction detect, bool sync) : detect_(std::move(detect)), sync_(sync) {}

DetectionWorker::~DetectionWorker() { stop(); }

bool DetectionWorker::start() {
  if (thread_.joinable()) return true;
  {
    std::lock_guard<std::mutex> g(lock_);
    stop_ = false;
    // running_ is set before launch so let_go can wait for thread_main to clear it; it is reset
    // here if the thread cannot be created.
    running_ = true;
  }
  try {
    thread_ = std::thread(&DetectionWorker::thread_main, this);
  } catch (const std::system_error&) {
    std::lock_guard<std::mutex> g(lock_);
    running_ = false;
    return false;
  }
  return true;
}

bool DetectionWorker::let_go(int64_t timeout_ns) {
  if (!thread_.joinable()) return true;
  std::unique_lock<std::mutex> g(lock_);
  stop_ = true;
  wake_.notify_all();
  // On timeout the thread stays joinable, so a later stop or the destructor still joins it.
  if (!published_.wait_for(g, std::chrono::nanoseconds(timeout_ns), [&] { return !running_; })) return false;
  thread_.detach();
  return true;
}

void DetectionWorker::thread_main() {
  run();
  // Notified under the lock: once it is released this thread touches nothing of the worker.
  std::lock_guard<std::mutex> g(lock_);
  running_ = false;
  published_.notify_all();
}

void DetectionWorker::stop() {
  if (!thread_.joinable()) return;
  {
    std::lock_guard<std::mutex> g(lock_);
    stop_ = true;
  }
  wake_.notify_all();
  // stop_ is only checked between detections, so join waits for a detect_ call in progress to
  // finish.
  thread_.join();
}

bool DetectionWorker::busy() const {
  std::lock_guard<std::mutex> g(lock_);
  return pending_;
}

bool DetectionWorker::submit(std::vector<uint8_t>&& rgba, int32_t width, int32_t height) {
  if (width <= 0 || height <= 0 || rgba.size() != size_t(width) * size_t(height) * 4) return false;
  {
    std::lock_guard<std::mutex> g(lock_);
    // One frame at a time: the caller keeps its buffer and retries after publication.
    if (pending_) return false;
    // The swap hands the caller the previous pending buffer to refill, so buffers are reused
    // rather than reallocated.
    pending_pixels_.swap(rgba);
    pending_width_ = width;
    pending_height_ = height;
    pending_ = true;
  }
  wake_.notify_one();
  return true;
}

bool DetectionWorker::wait_published(int64_t timeout_ns) {
  // Without a running worker nothing would ever publish: return at once rather than hang the host.
  const bool running = thread_.joinable();
  std::unique_lock<std::mutex> g(lock_);
  published_.wait_for(g, std::chrono::nanoseconds(timeout_ns), [&] { return !pending_ || stop_ || !running; });
  return !pending_;
}

bool DetectionWorker::take_new(uint32_t& consumed, std::vector<FaceObservation>& out) const {
  std::lock_guard<std::mutex> g(lock_);
  // Readers keep their own consumed generation, so each list is handed to a reader once.
  if (generation_ == consumed) return false;
  out = detections_;
  consumed = generation_;
  return true;
}

bool DetectionWorker::pass_gate() {
  DetectionGate& gate = detection_gate();
  std::unique_lock<std::mutex> gate_lock(gate.mutex);
  for (;;) {
    {
      std::lock_guard<std::mutex> g(lock_);
      if (stop_) return false;
    }
    if (gate.in_progress < kMaxConcurrentDetections) {
      ++gate.in_progress;
      return true;
    }
    // Timed, so a stop set while waiting here is seen without anyone broadcasting the gate.
    gate.condition.wait_for(gate_lock, std::chrono::milliseconds(20));
  }
}

void DetectionWorker::run() {
  platform::lower_current_thread_priority();
  std::vector<unsigned char> result(tv::kDetectionBufferBytes, 0);
  std::vector<uint8_t> bgr;
  std::vector<uint8_t> pixels;
  for (;;) {
    int32_t width = 0, height = 0;
    {
      std::unique_lock<std::mutex> g(lock_);
      wake_.wait(g, [&] { return pending_ || stop_; });
      if (stop_) return;
      // Copied under the lock, so the conversion and detection run without holding it.
      pixels = pending_pixels_;
      width = pending_width_;
      height = pending_height_;
    }
    // The readback rows come bottom-up; the detector gets BGR rows with a stride of 3 * width.
    rgba_bottom_up_to_bgr(pixels.data(), width, height, bgr);

    // A stop while waiting at the gate ends the thread without publishing, leaving pending_ true.
    if (!sync_ && !pass_gate()) return;
    const int* found = detect_(result.data(), bgr.data(), width, height, 3 * width);
    if (!sync_) {
      DetectionGate& gate = detection_gate();
      {
        std::lock_guard<std::mutex> g(gate.mutex);
        // Freeing the slot and notifying lets another worker waiting in pass_gate proceed at once,
        // not after its 20 ms poll.
        --gate.in_progress;
      }
      gate.condition.notify_all();
    }

    std::vector<FaceObservation> list = observations_from_result(found, width, height, strict_.load());
    {
      std::lock_guard<std::mutex> g(lock_);
      detections_.swap(list);
      ++generation_;
      // Cleared only now, so busy() reports true for the whole detection.
      pending_ = false;
    }
    // Wakes wait_published callers on the render thread.
    published_.notify_all();
  }
}

}  // namespace face
