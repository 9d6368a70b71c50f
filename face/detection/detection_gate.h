// Process-wide bound on concurrent detections, shared by every instance's worker.
#pragma once

#include <condition_variable>
#include <cstdint>
#include <mutex>

namespace face {

struct DetectionGate {
  std::mutex mutex;
  std::condition_variable condition;
  int32_t inProgress = 0;
};

constexpr int32_t kMaxConcurrentDetections = 2;

// Made when the library loads and destroyed when it unloads or the process ends: after everything
// made later, among them the instances a host left alive, whose workers are let go first.
DetectionGate& detection_gate();

// Whether FX_FACE_SYNC is set (with any value, even empty), read once per process.
bool face_sync_enabled();

}  // namespace face
