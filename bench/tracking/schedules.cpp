#include "bench/tracking/schedules.h"

namespace tracking_bench {

void replay(const std::vector<std::vector<face::FaceObservation>>& detections, const ScheduleSettings& schedule,
            const face::TrackerSettings& settings,
            const std::function<void(int, const std::vector<face::FaceTrack>&)>& seen) {
  face::Tracker tracker;
  const int frames = static_cast<int>(detections.size());
  // The real-time schedule's state: a read in flight (its frame), a frame with the worker (its
  // frame and when it is published), and the newest publication not yet taken.
  int in_flight = -1, with_worker = -1, published = -1;
  double published_at = 0, last_start = -1e9;
  for (int frame = 0; frame < frames; ++frame) {
    const double now = face::advance_clock(tracker.clock, frame / schedule.fps);
    const std::vector<face::FaceObservation>* fresh = nullptr;
    double found = now;
    if (schedule.schedule == Schedule::waiting) {
      fresh = &detections[size_t(frame)];
    } else {
      const double t = frame / schedule.fps;
      if (with_worker >= 0 && published_at <= t) published = with_worker, with_worker = -1;
      if (in_flight >= 0) {
        if (with_worker < 0) {
          with_worker = in_flight;
          published_at = t + schedule.detectMs / 1000.0;
          in_flight = -1;
        }
      } else if (with_worker < 0 && t - last_start >= 0.04 - 1e-9) {
        in_flight = frame;
        last_start = t;
      }
      if (published >= 0) {
        fresh = &detections[size_t(published)];
        found = published / schedule.fps;
        published = -1;
      }
    }
    face::advance_tracks(tracker, settings, fresh, found, now);
    seen(frame, tracker.tracks);
  }
}

}  // namespace tracking_bench
