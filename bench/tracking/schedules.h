// The tracker fed a clip's detections as the plugin feeds it: every frame waiting for its own
// detection, or on the real-time schedule of the readback and the detection worker.
#pragma once

#include <functional>
#include <vector>

#include "face/detection/face_observation.h"
#include "face/tracking/face_tracker.h"

namespace tracking_bench {

enum class Schedule {
  waiting,   // each frame's detection is ready before its tracker step
  realtime,  // read back, handed over a frame later, published `detectMs` after that
};

struct ScheduleSettings {
  Schedule schedule = Schedule::waiting;
  double fps = 30;
  // How long the worker takes from the hand-over to the publication. The readback starts no sooner
  // than 40 ms after the previous start and only when the worker is idle.
  double detectMs = 20;
};

// Runs the tracker over `detections` (one list per frame, uv space) at the host times frame ÷ fps;
// after every frame `seen` receives the frame and the tracks the overlay holds.
void replay(const std::vector<std::vector<face::FaceObservation>>& detections, const ScheduleSettings& schedule,
            const face::TrackerSettings& settings,
            const std::function<void(int, const std::vector<face::FaceTrack>&)>& seen);

}  // namespace tracking_bench
