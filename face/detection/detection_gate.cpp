#include "face/detection/detection_gate.h"

#include "platform/env_switches.h"

namespace face {

namespace {

// At namespace scope, not made on first use: first use comes after the host's first call, so the
// gate would go before the instances that call made and take their workers' gate with it.
DetectionGate gate;

}  // namespace

DetectionGate& detection_gate() { return gate; }

bool face_sync_enabled() { return platform::face_sync(); }

}  // namespace face
