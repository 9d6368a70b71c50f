/*
 * Holds the one process-wide detection gate, never destroyed, and reads FX_FACE_SYNC once.
 */
#include "face/tracking/detection_gate.h"

#include "platform/platform.h"

namespace face {

DetectionGate& detection_gate() {
  static DetectionGate* gate = new DetectionGate;
  return *gate;
}

bool face_sync_enabled() {
  static const bool sync = platform::env("FX_FACE_SYNC").has_value();
  return sync;
}

}  // namespace face
