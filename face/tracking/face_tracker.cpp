#include "face/tracking/face_tracker.h"

#include <algorithm>

#include "face/detection/detection_worker.h"

namespace face {

namespace {

void box_of(const FaceObservation& o, float out[4]) {
  out[0] = o.x0;
  out[1] = o.y0;
  out[2] = o.x1;
  out[3] = o.y1;
}

void eyes_of(const FaceObservation& o, float out[4]) {
  out[0] = o.eye1X;
  out[1] = o.eye1Y;
  out[2] = o.eye2X;
  out[3] = o.eye2Y;
}

void nose_mouth_of(const FaceObservation& o, float out[4]) {
  out[0] = o.noseX;
  out[1] = o.noseY;
  out[2] = o.mouthX;
  out[3] = o.mouthY;
}

void glide(float value[4], const float target[4], float u) {
  for (int i = 0; i < 4; ++i) value[i] += (target[i] - value[i]) * u;
}

void match_and_create(Tracker& tracker, const TrackerSettings& s, const std::vector<FaceObservation>& fresh) {
  std::vector<FaceObservation> obs;
  for (const FaceObservation& o : fresh) {
    if (o.x1 - o.x0 <= s.maxBox) obs.push_back(o);
  }
  std::vector<bool> usable(obs.size());
  for (size_t i = 0; i < obs.size(); ++i) usable[i] = acceptable(obs[i], s);

  if (!tracker.tracks.empty()) {
    for (FaceTrack& t : tracker.tracks) {
      float best = 0.15f;
      int choice = -1;
      for (size_t i = 0; i < obs.size(); ++i) {
        if (!usable[i]) continue;
        float b[4];
        box_of(obs[i], b);
        const float ov = overlap(t.targetBox, b);
        if (ov > best) {
          best = ov;
          choice = int(i);
        }
      }
      if (choice < 0) {
        ++t.misses;
        continue;
      }
      const FaceObservation& o = obs[size_t(choice)];
      box_of(o, t.targetBox);
      t.confidence = o.confidence;
      eyes_of(o, t.targetEyes);
      nose_mouth_of(o, t.targetNoseMouth);
      t.misses = 0;
      usable[size_t(choice)] = false;
    }
  }

  for (size_t i = 0; i < obs.size() && int32_t(tracker.tracks.size()) < kMaxTracks; ++i) {
    if (!usable[i]) continue;
    FaceTrack t;
    t.id = tracker.nextId++;
    box_of(obs[i], t.box);
    box_of(obs[i], t.targetBox);
    eyes_of(obs[i], t.eyes);
    eyes_of(obs[i], t.targetEyes);
    nose_mouth_of(obs[i], t.noseMouth);
    nose_mouth_of(obs[i], t.targetNoseMouth);
    t.confidence = obs[i].confidence;
    tracker.tracks.push_back(t);
  }
}

}  // namespace

float overlap(const float a[4], const float b[4]) {
  float w = std::min(a[2], b[2]) - std::max(a[0], b[0]);
  float h = std::min(a[3], b[3]) - std::max(a[1], b[1]);
  if (!(w > 0)) w = 0;
  if (!(h > 0)) h = 0;
  const float inter = w * h;
  const float uni = (a[2] - a[0]) * (a[3] - a[1]) + (b[2] - b[0]) * (b[3] - b[1]) - inter;
  return uni > 0 ? inter / uni : 0.0f;
}

bool acceptable(const FaceObservation& o, const TrackerSettings& s) {
  float threshold = s.minConfidence;
  if (s.strict && o.x1 - o.x0 < 0.04f) threshold = std::max(s.minConfidence - 0.25f, 0.3f);
  return o.confidence >= threshold;
}

void advance_tracks(Tracker& tracker, const TrackerSettings& s, const std::vector<FaceObservation>* fresh) {
  if (fresh) match_and_create(tracker, s, *fresh);

  const float u = 0.65f - 0.58f * s.smooth;
  for (FaceTrack& t : tracker.tracks) {
    glide(t.box, t.targetBox, u);
    glide(t.eyes, t.targetEyes, u);
    glide(t.noseMouth, t.targetNoseMouth, u);
    const float a = t.misses > 4 ? 0.0f : 1.0f;
    t.alpha += (a - t.alpha) * 0.18f;
    t.age += 1.0f / 60.0f;
  }
  tracker.tracks.erase(std::remove_if(tracker.tracks.begin(), tracker.tracks.end(),
                                      [](const FaceTrack& t) { return t.misses > 4 && t.alpha < 0.02f; }),
                       tracker.tracks.end());
}

void tracker_step(Tracker& tracker, DetectionWorker& worker, const TrackerSettings& s) {
  worker.set_strict(s.strict);
  std::vector<FaceObservation> fresh;
  const bool arrived = worker.take_new(tracker.consumedGeneration, fresh);
  advance_tracks(tracker, s, arrived ? &fresh : nullptr);
}

}  // namespace face
