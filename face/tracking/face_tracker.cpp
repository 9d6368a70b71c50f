#include "face/tracking/face_tracker.h"

#include <algorithm>
#include <cmath>

#include "face/detection/detection_worker.h"
#include "face/detection/detector_records.h"

namespace face {

namespace {

constexpr float kMatchOverlap = 0.15f;
// Faces narrower than this share of the picture are tiny: in strict mode they are accepted from a
// lower score.
constexpr float kTinyFaceWidth = 0.04f;
// A prediction uses the whole velocity for this long after the last match (results arrive a few
// frames old and a few frames apart), then less and less with the time constant below, so a track
// that lost its face drifts a bounded distance instead of flying off.
constexpr double kFullSpeedSeconds = 0.2;
constexpr double kMotionMemorySeconds = 0.5;
// A confirmed track that lost its face stays this long after its last match, so the face coming
// back from behind something keeps its id.
constexpr double kMemorySeconds = 1.5;
// A lost track takes back an observation whose centre lies within this many predicted box sizes of
// the predicted centre and whose size is within a factor of 1.5 of the predicted size.
constexpr float kReacquireDistance = 1.0f;
constexpr float kReacquireScale = 1.5f;
// A box lying this much inside another box (of the same result, or a confirmed track's) is a part
// of that face: the detector sometimes boxes half a face beside the whole one.
constexpr float kPartOfTracked = 0.6f;
constexpr int32_t kFadeAfterMisses = 4;
constexpr float kFadeRate = 0.18f;
constexpr float kRemoveAlpha = 0.02f;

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

// Seconds of full-speed travel the prediction makes `elapsed` seconds after the last match.
double travel(double elapsed) {
  if (!(elapsed > 0)) return 0;
  if (elapsed <= kFullSpeedSeconds) return elapsed;
  return kFullSpeedSeconds +
         kMotionMemorySeconds * (1.0 - std::exp(-(elapsed - kFullSpeedSeconds) / kMotionMemorySeconds));
}

// The share of the velocity still in effect `elapsed` seconds after the last match.
float speed_left(double elapsed) {
  if (!(elapsed > kFullSpeedSeconds)) return 1.0f;
  return static_cast<float>(std::exp(-(elapsed - kFullSpeedSeconds) / kMotionMemorySeconds));
}

// The score below which no observation counts for anything; the tiny-face relaxation's threshold.
float low_threshold(const TrackerSettings& s) { return std::max(s.minConfidence - 0.25f, 0.3f); }

// What an observation may do: keep a confirmed track alive (extend); also keep it drawn and start a
// track (weak); also count toward confirming one (strong).
enum class Use { none, extend, weak, strong };

bool tiny(const FaceObservation& o, const TrackerSettings& s) { return s.strict && o.x1 - o.x0 < kTinyFaceWidth; }

Use use_of(const FaceObservation& o, const TrackerSettings& s) {
  // A tiny face is near what the detector confuses with object parts: only a high score says face.
  const float strong = tiny(o, s) ? std::max(s.minConfidence, s.confirmation.tinyHigh) : s.minConfidence;
  if (o.confidence >= strong) return Use::strong;
  if (acceptable(o, s)) return Use::weak;
  if (o.confidence >= low_threshold(s)) return Use::extend;
  return Use::none;
}

// Share of box b's area that lies inside box a.
float inside(const float a[4], const float b[4]) {
  const float w = std::min(a[2], b[2]) - std::max(a[0], b[0]);
  const float h = std::min(a[3], b[3]) - std::max(a[1], b[1]);
  const float area = (b[2] - b[0]) * (b[3] - b[1]);
  return w > 0 && h > 0 && area > 0 ? w * h / area : 0.0f;
}

// How near box `b` lies to where a lost track is looked for (`p`): 1 at its centre, falling to 0 at
// kReacquireDistance box sizes; 0 for a size too different.
float nearness(const float p[4], const float b[4]) {
  const float pw = p[2] - p[0], ph = p[3] - p[1];
  const float ow = b[2] - b[0], oh = b[3] - b[1];
  if (!(pw > 0 && ph > 0 && ow > 0 && oh > 0)) return 0.0f;
  const float scale = ow / pw;
  if (scale > kReacquireScale || scale < 1.0f / kReacquireScale) return 0.0f;
  const float dx = ((b[0] + b[2]) - (p[0] + p[2])) * 0.5f / pw;
  const float dy = ((b[1] + b[3]) - (p[1] + p[3])) * 0.5f / ph;
  const float d = std::sqrt(dx * dx + dy * dy) / kReacquireDistance;
  return d < 1.0f ? 1.0f - d : 0.0f;
}

// How well observation `o` fits a track predicted at `p`: above 1 for a box overlap beyond the
// match threshold (1 + the overlap), within (0, 1) for a lost track's reacquisition by distance,
// 0 for no match. The last sighting counts as well as the prediction: a face that stopped or was
// hidden since is where it was seen, not where it was heading.
float fit(const FaceTrack& t, const float p[4], const FaceObservation& o) {
  float b[4];
  box_of(o, b);
  const float ov = std::max(overlap(p, b), overlap(t.targetBox, b));
  if (ov > kMatchOverlap) return 1.0f + ov;
  if (t.misses == 0 || !t.confirmed) return 0.0f;
  return std::max(nearness(p, b), nearness(t.targetBox, b));
}

void take(FaceTrack& t, const FaceObservation& o, double found_time) {
  float b[4];
  box_of(o, b);
  add_sighting(t.motion, found_time, b);
  for (int i = 0; i < 4; ++i) t.targetBox[i] = b[i];
  t.confidence = o.confidence;
  eyes_of(o, t.targetEyes);
  nose_mouth_of(o, t.targetNoseMouth);
  t.foundTime = found_time;
  // A track that had faded while its face was away starts again where the face is: gliding there
  // from where it coasted would trail the face as it fades back in.
  if (t.misses > kFadeAfterMisses) {
    std::copy(b, b + 4, t.box);
    std::copy(t.targetEyes, t.targetEyes + 4, t.eyes);
    std::copy(t.targetNoseMouth, t.targetNoseMouth + 4, t.noseMouth);
    std::copy(t.motion.velocity, t.motion.velocity + 4, t.drawnVelocity);
  }
}

// Of two boxes of one result where one lies mostly inside the other (half a face boxed beside the
// whole one, as at the frame's edge), only the higher score is a face: the other is marked taken.
void drop_parts(const std::vector<FaceObservation>& fresh, size_t n, bool taken[]) {
  for (size_t i = 0; i < n; ++i) {
    float a[4];
    box_of(fresh[i], a);
    for (size_t k = 0; k < n && !taken[i]; ++k) {
      if (k == i || taken[k] || fresh[k].confidence < fresh[i].confidence) continue;
      if (fresh[k].confidence == fresh[i].confidence && k > i) continue;
      float b[4];
      box_of(fresh[k], b);
      if (inside(b, a) > kPartOfTracked || inside(a, b) > kPartOfTracked) taken[i] = true;
    }
  }
}

// A track started by observation `o`, found at `found_time`; its id is the caller's to give.
FaceTrack new_track(const FaceObservation& o, bool strong, double found_time, const Confirmation& c) {
  FaceTrack t;
  box_of(o, t.box);
  box_of(o, t.targetBox);
  eyes_of(o, t.eyes);
  eyes_of(o, t.targetEyes);
  nose_mouth_of(o, t.noseMouth);
  nose_mouth_of(o, t.targetNoseMouth);
  t.confidence = o.confidence;
  t.foundTime = found_time;
  add_sighting(t.motion, found_time, t.targetBox);
  t.evidence = strong ? 1 : 0;
  t.confirmed = o.confidence >= c.instant || t.evidence >= c.results;
  return t;
}

void match_and_create(Tracker& tracker, const TrackerSettings& s, const std::vector<FaceObservation>& fresh,
                      double found_time) {
  const size_t n = std::min(fresh.size(), size_t(kMaxObservations));
  Use use[kMaxObservations];
  bool taken[kMaxObservations];
  for (size_t i = 0; i < n; ++i) {
    const FaceObservation& o = fresh[i];
    use[i] = o.x1 - o.x0 <= s.maxBox ? use_of(o, s) : Use::none;
    taken[i] = use[i] == Use::none;
  }
  drop_parts(fresh, n, taken);

  // Greedy on the best fit first; ties go to the older track, then to the earlier observation.
  const size_t tracks = tracker.tracks.size();
  float fits[kMaxTracks][kMaxObservations];
  bool part[kMaxObservations] = {};
  for (size_t j = 0; j < tracks; ++j) {
    const FaceTrack& t = tracker.tracks[j];
    float p[4];
    predicted_box(t, found_time, p);
    for (size_t i = 0; i < n; ++i) {
      float b[4];
      box_of(fresh[i], b);
      if (t.confirmed && inside(p, b) > kPartOfTracked) part[i] = true;
      // Low scores only keep confirmed tracks alive.
      fits[j][i] = !taken[i] && (t.confirmed || use[i] != Use::extend) ? fit(t, p, fresh[i]) : 0.0f;
    }
  }
  bool assigned[kMaxTracks] = {}, found[kMaxTracks] = {};
  for (;;) {
    float best = 0;
    size_t bj = 0, bi = 0;
    for (size_t j = 0; j < tracks; ++j) {
      if (assigned[j]) continue;
      for (size_t i = 0; i < n; ++i) {
        if (!taken[i] && fits[j][i] > best) best = fits[j][i], bj = j, bi = i;
      }
    }
    if (best <= 0) break;
    FaceTrack& t = tracker.tracks[bj];
    take(t, fresh[bi], found_time);
    if (use[bi] == Use::strong) ++t.evidence;
    // A score below the track-starting level keeps the track where its face is and keeps its id,
    // but does not keep it on screen: what only such scores see fades like a face not found.
    found[bj] = use[bi] != Use::extend;
    assigned[bj] = true;
    taken[bi] = true;
  }

  // A track that was not found misses; one not yet confirmed is gone at once.
  for (size_t j = 0; j < tracks; ++j) {
    FaceTrack& t = tracker.tracks[j];
    t.misses = found[j] ? 0 : t.misses + 1;
    if (!t.confirmed && t.evidence >= s.confirmation.results) t.confirmed = true;
  }
  tracker.tracks.erase(std::remove_if(tracker.tracks.begin(), tracker.tracks.end(),
                                      [](const FaceTrack& t) { return !t.confirmed && t.misses > 0; }),
                       tracker.tracks.end());

  for (size_t i = 0; i < n && int32_t(tracker.tracks.size()) < kMaxTracks; ++i) {
    if (taken[i] || part[i] || use[i] == Use::extend) continue;
    tracker.tracks.push_back(new_track(fresh[i], use[i] == Use::strong, found_time, s.confirmation));
    tracker.tracks.back().id = tracker.nextId++;
  }
}

// Moves a track's drawn geometry along its motion for `dt` seconds, then glides it toward where
// the track is predicted `now`: in the track's own moving frame, so a face moving steadily is
// followed without a trail, while `Smooth` still calms its jitter.
void move_drawn(FaceTrack& t, double now, float dt, float u) {
  const float left = speed_left(now - t.foundTime);
  float velocity[4], step[4];
  for (int i = 0; i < 4; ++i) velocity[i] = t.motion.velocity[i] * left;
  glide(t.drawnVelocity, velocity, u);
  for (int i = 0; i < 4; ++i) step[i] = t.drawnVelocity[i] * dt;
  const float cx = (step[0] + step[2]) * 0.5f, cy = (step[1] + step[3]) * 0.5f;
  for (int i = 0; i < 4; ++i) t.box[i] += step[i];
  for (int i = 0; i < 4; i += 2) {
    t.eyes[i] += cx, t.eyes[i + 1] += cy;
    t.noseMouth[i] += cx, t.noseMouth[i + 1] += cy;
  }

  float p[4];
  predicted_box(t, now, p);
  const float px = ((p[0] + p[2]) - (t.targetBox[0] + t.targetBox[2])) * 0.5f;
  const float py = ((p[1] + p[3]) - (t.targetBox[1] + t.targetBox[3])) * 0.5f;
  float eyes[4], noseMouth[4];
  for (int i = 0; i < 4; i += 2) {
    eyes[i] = t.targetEyes[i] + px, eyes[i + 1] = t.targetEyes[i + 1] + py;
    noseMouth[i] = t.targetNoseMouth[i] + px, noseMouth[i + 1] = t.targetNoseMouth[i + 1] + py;
  }
  glide(t.box, p, u);
  glide(t.eyes, eyes, u);
  glide(t.noseMouth, noseMouth, u);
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
  if (tiny(o, s)) threshold = low_threshold(s);
  return o.confidence >= threshold;
}

double advance_clock(TrackerClock& clock, double host_time) {
  const double step = host_time - clock.lastHostTime;
  if (std::isnan(clock.lastHostTime) && std::isfinite(host_time)) {
    clock.now = host_time;  // the first time the host gives: the tracker's time is the host's
  } else {
    clock.now += step > 0 && step <= 0.5 ? step : 1.0 / 60.0;
  }
  if (std::isfinite(host_time)) clock.lastHostTime = host_time;
  return clock.now;
}

void predicted_box(const FaceTrack& track, double t, float out[4]) {
  // From the line fitted to the last sightings rather than the last one alone: one detection's
  // jitter moves it only a little.
  const TrackMotion& m = track.motion;
  const float reach = static_cast<float>(travel(t - track.foundTime));
  for (int i = 0; i < 4; ++i) out[i] = m.line[i] + m.velocity[i] * reach;
}

void advance_tracks(Tracker& tracker, const TrackerSettings& s, const std::vector<FaceObservation>* fresh,
                    double found_time, double now) {
  const float dt = static_cast<float>(std::clamp(now - tracker.lastStepTime, 0.0, 0.5));
  tracker.lastStepTime = now;
  if (fresh) match_and_create(tracker, s, *fresh, found_time);

  const float u = 0.65f - 0.58f * s.smooth;
  for (FaceTrack& t : tracker.tracks) {
    move_drawn(t, now, dt, u);
    const float a = !t.confirmed || t.misses > kFadeAfterMisses ? 0.0f : 1.0f;
    t.alpha += (a - t.alpha) * kFadeRate;
    t.age += 1.0f / 60.0f;
  }
  tracker.tracks.erase(std::remove_if(tracker.tracks.begin(), tracker.tracks.end(),
                                      [now](const FaceTrack& t) {
                                        return t.misses > kFadeAfterMisses && t.alpha < kRemoveAlpha &&
                                               now - t.foundTime > kMemorySeconds;
                                      }),
                       tracker.tracks.end());
}

void tracker_step(Tracker& tracker, DetectionWorker& worker, const TrackerSettings& s, double now) {
  worker.set_strict(s.strict);
  std::vector<FaceObservation> fresh;
  double found_time = now;
  const bool arrived = worker.take_new(tracker.consumedGeneration, fresh, found_time);
  advance_tracks(tracker, s, arrived ? &fresh : nullptr, found_time, now);
}

}  // namespace face
