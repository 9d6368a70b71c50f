#include "face/detection/detection_worker.h"

#include <chrono>
#include <exception>
#include <string>

#include "detector/blob.h"
#include "detector/facedetect.h"
#include "detector/layers.h"
#include "face/detection/detection_gate.h"
#include "face/detection/detection_input.h"
#include "face/detection/detector_records.h"
#include "platform/log.h"
#include "platform/platform.h"

namespace face {
namespace {

std::vector<detector::FaceDetection> run_detector(const unsigned char* bgr, int width, int height, int row_step) {
  std::vector<detector::FaceDetection> found = detector::detect_faces(bgr, width, height, row_step);
  // The network is prepared once per process; without usable weights it finds nothing, ever.
  if (detector::network_layers() == nullptr) {
    platform::log_once(
        "Tarn Vistara: the face detector's trained weights cannot be used, so no faces are found "
        "(the detector wrote the reason to standard error)");
  }
  return found;
}

}  // namespace

DetectionWorker::DetectionWorker() : DetectionWorker(run_detector, face_sync_enabled()) {}

DetectionWorker::DetectionWorker(DetectFunction detect, bool sync) : detect_(std::move(detect)), sync_(sync) {}

DetectionWorker::~DetectionWorker() { stop(); }

bool DetectionWorker::start() {
  if (thread_.joinable) return true;
  {
    std::lock_guard<std::mutex> g(lock_);
    stop_ = false;
    running_ = true;
  }
  if (platform::start_thread(thread_, &DetectionWorker::thread_main, this)) return true;
  std::lock_guard<std::mutex> g(lock_);
  running_ = false;
  return false;
}

bool DetectionWorker::let_go(int64_t timeout_ns) {
  if (!thread_.joinable) return true;
  std::unique_lock<std::mutex> g(lock_);
  stop_ = true;
  wake_.notify_all();
  // A thread the system ended midway never says it is done: its worker is left as it is, at once.
  const auto out = [&] { return !running_ || platform::thread_ended(thread_); };
  if (!published_.wait_for(g, std::chrono::nanoseconds(timeout_ns), out) || running_) return false;
  platform::detach_thread(thread_);
  return true;
}

void DetectionWorker::thread_main(void* context) {
  DetectionWorker& worker = *static_cast<DetectionWorker*>(context);
  worker.run();
  // Before saying it is done: a worker let go at unload may outlive the library's code.
  detector::release_thread_blocks();
  // Notified under the lock: once it is released this thread touches nothing of the worker.
  std::lock_guard<std::mutex> g(worker.lock_);
  worker.running_ = false;
  worker.published_.notify_all();
}

void DetectionWorker::stop() {
  if (!thread_.joinable) return;
  {
    std::lock_guard<std::mutex> g(lock_);
    stop_ = true;
  }
  wake_.notify_all();
  platform::join_thread(thread_);
}

bool DetectionWorker::busy() const {
  std::lock_guard<std::mutex> g(lock_);
  return pending_;
}

bool DetectionWorker::submit(std::vector<uint8_t>&& rgba, int32_t width, int32_t height, double frameTime) {
  if (width <= 0 || height <= 0 || rgba.size() != size_t(width) * size_t(height) * 4) return false;
  {
    std::lock_guard<std::mutex> g(lock_);
    if (pending_) return false;
    pendingPixels_.swap(rgba);
    pendingWidth_ = width;
    pendingHeight_ = height;
    pendingTime_ = frameTime;
    pending_ = true;
  }
  wake_.notify_one();
  return true;
}

bool DetectionWorker::wait_published(int64_t timeout_ns) {
  // Without a running worker nothing would ever publish: return at once rather than hang the host.
  const bool running = thread_.joinable;
  std::unique_lock<std::mutex> g(lock_);
  published_.wait_for(g, std::chrono::nanoseconds(timeout_ns), [&] { return !pending_ || stop_ || !running; });
  return !pending_;
}

bool DetectionWorker::take_new(uint32_t& consumed, std::vector<FaceObservation>& out, double& frameTime) const {
  std::lock_guard<std::mutex> g(lock_);
  if (generation_ == consumed) return false;
  out = detections_;
  frameTime = detectionsTime_;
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
    if (gate.inProgress < kMaxConcurrentDetections) {
      ++gate.inProgress;
      return true;
    }
    // Timed, so a stop set while waiting here is seen without anyone broadcasting the gate.
    gate.condition.wait_for(gate_lock, std::chrono::milliseconds(20));
  }
}

namespace {

// Gives the gate's slot back however the detection ends: a slot kept by a throw would stop
// detection for every instance once two had leaked.
struct GateSlot {
  ~GateSlot() {
    DetectionGate& gate = detection_gate();
    {
      std::lock_guard<std::mutex> g(gate.mutex);
      --gate.inProgress;
    }
    gate.condition.notify_all();
  }
};

}  // namespace

DetectionWorker::Step DetectionWorker::detect_pending(Scratch& scratch, std::vector<FaceObservation>& list,
                                                      double& frameTime) {
  int32_t width = 0, height = 0;
  {
    std::lock_guard<std::mutex> g(lock_);
    scratch.pixels = pendingPixels_;
    width = pendingWidth_;
    height = pendingHeight_;
    frameTime = pendingTime_;
  }
  rgba_bottom_up_to_bgr(scratch.pixels.data(), width, height, scratch.bgr);

  std::vector<detector::FaceDetection> found;
  if (sync_) {
    found = detect_(scratch.bgr.data(), width, height, 3 * width);
  } else {
    if (!pass_gate()) return Step::stopped;
    GateSlot slot;
    found = detect_(scratch.bgr.data(), width, height, 3 * width);
  }
  list = observations_from_detections(found, width, height, strict_.load());
  return Step::detected;
}

void DetectionWorker::run() {
  platform::lower_current_thread_priority();
  Scratch scratch;
  for (;;) {
    {
      std::unique_lock<std::mutex> g(lock_);
      wake_.wait(g, [&] { return pending_ || stop_; });
      if (stop_) return;
    }
    // Nothing may leave this thread: an escaping exception would end the host's process.
    std::vector<FaceObservation> list;
    double frameTime = 0;
    Step step = Step::failed;
    try {
      step = detect_pending(scratch, list, frameTime);
    } catch (const std::exception& e) {
      platform::log_once(std::string("Tarn Vistara: face detection failed on a frame (") + e.what() +
                         "); later frames are tried again");
    } catch (...) {
      platform::log_once("Tarn Vistara: face detection failed on a frame; later frames are tried again");
    }
    if (step == Step::stopped) return;
    {
      std::lock_guard<std::mutex> g(lock_);
      // A failed frame publishes nothing: the tracker keeps the last result, and the cleared
      // pending lets the render thread read back a new frame.
      if (step == Step::detected) {
        detections_.swap(list);
        detectionsTime_ = frameTime;
        ++generation_;
      }
      pending_ = false;
    }
    published_.notify_all();
  }
}

}  // namespace face
