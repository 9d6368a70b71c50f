// The instance's detection worker: a background thread that turns handed-over frames into published
// observation lists. It never touches GL; the render thread reads back the frame and hands it over.
#pragma once

#include <atomic>
#include <condition_variable>
#include <cstdint>
#include <functional>
#include <mutex>
#include <vector>

#include "detector/face_detection.h"
#include "face/detection/face_observation.h"
#include "platform/platform.h"

namespace face {

// The detector: blue-green-red bytes top row first, width, height, row step in bytes; answers the
// faces found, best first.
using DetectFunction = std::function<std::vector<detector::FaceDetection>(const unsigned char*, int, int, int)>;

class DetectionWorker {
 public:
  // The real detector, and FX_FACE_SYNC as the process read it.
  DetectionWorker();
  // `sync` skips the process-wide gate: the render thread waits for each detection anyway.
  DetectionWorker(DetectFunction detect, bool sync);
  ~DetectionWorker();
  DetectionWorker(const DetectionWorker&) = delete;
  DetectionWorker& operator=(const DetectionWorker&) = delete;

  // Clears stop and starts the thread unless one runs; false when the system refuses a thread.
  // A frame still pending from before is picked up.
  bool start();
  // Sets stop, wakes the worker and joins it. A detection already running finishes and publishes first.
  void stop();
  // For the library's unload, where joining can deadlock (the Windows loader lock; there a running
  // worker keeps the library loaded, so this comes only as the process ends): sets stop, waits up to
  // timeout_ns for the thread to leave its loop and detaches it. False when it did not leave in time
  // or the system ended it midway: the worker may still be in use and must then never be destroyed.
  bool let_go(int64_t timeout_ns);

  // A frame was handed over and its detection is not yet published: no new readback should start.
  bool busy() const;
  // Hands over one read-back frame: RGBA, 4 bytes per pixel, bottom row first. At most one frame is in
  // flight: false (nothing changes) while one is pending or when the size does not match the bytes.
  // The bytes are taken by swapping: on success `rgba` holds an earlier frame's buffer, which the
  // caller refills next time instead of allocating and faulting in a new one on the render thread.
  // `frameTime` is the tracker time of the frame the bytes show; its list is published with it.
  bool submit(std::vector<uint8_t>&& rgba, int32_t width, int32_t height, double frameTime);
  // Waits until the handed-over frame is published, the worker is not running, or timeout_ns pass;
  // true when nothing is pending any more.
  bool wait_published(int64_t timeout_ns);

  // Copies the newest list into `out`, and the time of the frame it was found in into `frameTime`,
  // when its generation differs from `consumed`, and takes it over.
  bool take_new(uint32_t& consumed, std::vector<FaceObservation>& out, double& frameTime) const;
  // `Strict_Faces` as the tracker last read it; used for the next conversion.
  void set_strict(bool strict) { strict_.store(strict); }

 private:
  // run(), then tells let_go that nothing of this worker is touched any more.
  static void thread_main(void* worker);
  void run();
  bool pass_gate();

  // Buffers the worker reuses from one detection to the next.
  struct Scratch {
    std::vector<uint8_t> pixels;
    std::vector<uint8_t> bgr;
  };
  enum class Step { detected, stopped, failed };
  // Copies the pending frame, converts it and runs the detector (behind the gate unless in sync
  // mode); stopped when stop was seen at the gate. May throw: run() catches.
  Step detect_pending(Scratch& scratch, std::vector<FaceObservation>& list, double& frameTime);

  DetectFunction detect_;
  bool sync_;
  std::atomic<bool> strict_{true};
  platform::Thread thread_;

  mutable std::mutex lock_;
  std::condition_variable wake_;
  std::condition_variable published_;
  std::vector<uint8_t> pendingPixels_;
  int32_t pendingWidth_ = 0;
  int32_t pendingHeight_ = 0;
  double pendingTime_ = 0;
  bool pending_ = false;
  bool stop_ = false;
  bool running_ = false;
  std::vector<FaceObservation> detections_;
  double detectionsTime_ = 0;
  uint32_t generation_ = 0;
};

}  // namespace face
