// Folds published observation lists into at most 24 stable, smoothed, fading face tracks.
//
// A track is drawn only once confirmed: at once when its first score is high, otherwise when later
// results find it again. It keeps a velocity from its matched observations, so matching compares an
// observation with the box predicted to the time of the frame it was found in, and the drawn box
// follows the prediction for the current frame instead of trailing the detection. A confirmed track
// that loses its face fades, but coasts on its prediction for about a second, so the same face
// coming back near there keeps its id.
#pragma once

#include <cstdint>
#include <limits>
#include <vector>

#include "face/detection/face_observation.h"
#include "face/tracking/track_motion.h"

namespace face {

class DetectionWorker;

constexpr int32_t kMaxTracks = 24;

struct FaceTrack {
  float box[4] = {};        // drawn x0, y0, x1, y1 in uv space
  float targetBox[4] = {};  // box of the observation last matched
  float alpha = 0;
  float confidence = 0;
  float age = 0;  // 1/60 per tracker step, the creating step included
  int32_t id = 0;
  int32_t misses = 0;  // detection results in a row without a match
  float eyes[4] = {};  // eye 1 x, y, eye 2 x, y
  float targetEyes[4] = {};
  float noseMouth[4] = {};  // nose x, y, mouth centre x, y
  float targetNoseMouth[4] = {};
  // The tracker time of the frame the observation last matched was found in, and the motion
  // fitted to the last sightings.
  double foundTime = 0;
  TrackMotion motion;
  // The pace the drawn box moves at: it glides toward the motion's velocity as the box glides
  // toward its prediction, so a new result changes the box's pace smoothly rather than at once.
  float drawnVelocity[4] = {};
  // Drawn only once confirmed; until then `evidence` counts the results that said it is a face.
  bool confirmed = true;
  int32_t evidence = 0;
};

// The tracker's own time: the host's time while it advances, 1/60 s per step when it does not.
struct TrackerClock {
  double now = 0;
  double lastHostTime = std::numeric_limits<double>::quiet_NaN();
};

struct Tracker {
  std::vector<FaceTrack> tracks;  // creation order, oldest first
  int32_t nextId = 1;
  uint32_t consumedGeneration = 0;
  TrackerClock clock;
  double lastStepTime = 0;  // tracker time of the previous step
};

// How much a new track must be seen before it is drawn. The plugin uses the defaults; the tracking
// benchmark weighs other levels against them.
struct Confirmation {
  // A first score at least this high confirms a track at once.
  float instant = 0.7f;
  // Otherwise a track is confirmed by this many results that find it with a score at or above
  // `Min_Confidence`, before any result misses it; results accepting it at a lower score (a tiny
  // face in strict mode) keep it waiting.
  int32_t results = 2;
  // A tiny face's result counts toward that only from this score: below it the detector's tiny
  // finds are mostly object parts.
  float tinyHigh = 0.6f;
};

// The parameters as read this frame.
struct TrackerSettings {
  bool strict = true;           // `Strict_Faces` > 0.5
  float minConfidence = 0.45f;  // `Min_Confidence`
  float maxBox = 0.6f;          // `Max_Box_Size`
  float smooth = 0.6f;          // `Smooth`
  Confirmation confirmation;
};

// Intersection over union of two x0, y0, x1, y1 boxes; 0 when the union is empty.
float overlap(const float a[4], const float b[4]);

// Confidence at least `Min_Confidence`, relaxed by 0.25 (not below 0.3) for tiny faces in strict mode.
bool acceptable(const FaceObservation& o, const TrackerSettings& s);

// The tracker time of this frame, from the host's time in seconds: the first time the host gives,
// then its step since the last frame, or 1/60 s when that step is not a number, not forward or
// longer than half a second.
double advance_clock(TrackerClock& clock, double host_time);

// The box a track is expected at, at tracker time `t`.
void predicted_box(const FaceTrack& track, double t, float out[4]);

// One step at tracker time `now`: with a fresh result (`fresh` not null, found in the frame of
// tracker time `found_time`) match, miss, confirm and create tracks; then, every frame, move the
// drawn boxes, fade, age and remove.
void advance_tracks(Tracker& tracker, const TrackerSettings& s, const std::vector<FaceObservation>* fresh,
                    double found_time, double now);

// The step the render thread runs each frame: hands the strict flag to the worker, takes its newest
// list if one was published since the last step, and advances the tracks to `now`.
void tracker_step(Tracker& tracker, DetectionWorker& worker, const TrackerSettings& s, double now);

}  // namespace face
