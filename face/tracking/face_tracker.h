// Folds published observation lists into at most 24 stable, smoothed, fading face tracks.
#pragma once

#include <cstdint>
#include <vector>

#include "face/detection/face_observation.h"

namespace face {

class DetectionWorker;

constexpr int32_t kMaxTracks = 24;

struct FaceTrack {
  float box[4] = {};        // smoothed x0, y0, x1, y1 in uv space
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
  // Label numbers cached by the label code; -1 until first set.
  int32_t labelX = -1, labelY = -1, labelScore = -1;
  double labelTime = -1.0;  // steady-clock seconds of the last refresh
};

struct Tracker {
  std::vector<FaceTrack> tracks;  // creation order, oldest first
  int32_t nextId = 1;
  uint32_t consumedGeneration = 0;
};

// The parameters as read this frame.
struct TrackerSettings {
  bool strict = true;           // `Strict_Faces` > 0.5
  float minConfidence = 0.45f;  // `Min_Confidence`
  float maxBox = 0.6f;          // `Max_Box_Size`
  float smooth = 0.6f;          // `Smooth`
};

// Intersection over union of two x0, y0, x1, y1 boxes; 0 when the union is empty.
float overlap(const float a[4], const float b[4]);

// Confidence at least `Min_Confidence`, relaxed by 0.25 (not below 0.3) for tiny faces in strict mode.
bool acceptable(const FaceObservation& o, const TrackerSettings& s);

// One step: with a fresh result (`fresh` not null) match, miss and create tracks; then, every frame,
// smooth, fade, age and remove.
void advance_tracks(Tracker& tracker, const TrackerSettings& s, const std::vector<FaceObservation>* fresh);

// The step the render thread runs each frame: hands the strict flag to the worker, takes its newest
// list if one was published since the last step, and advances the tracks.
void tracker_step(Tracker& tracker, DetectionWorker& worker, const TrackerSettings& s);

}  // namespace face
