#include "face/tracking/track_motion.h"

#include <algorithm>
#include <cmath>

namespace face {

namespace {

// Sightings older than this before the newest no longer count toward the velocity.
constexpr double kWindowSeconds = 0.4;
// Box sizes per second: below the first a face drifts (predictions take none of it), above the
// second it clearly moves (taken whole); the third bounds what a box changing shape (a face half
// hidden) can make of its speed.
constexpr float kDriftSpeed = 0.2f;
constexpr float kMovingSpeed = 0.5f;
constexpr float kMaxSpeed = 6.0f;
// A moving face seen behind its line by this many box sizes, and by this many times the track's
// own jitter about it, has stopped or turned rather than jittered.
constexpr float kBehindLine = 0.12f;
constexpr float kJitterSpread = 3.0f;
// Share of the newest distance from the line taken into the running jitter.
constexpr float kJitterGain = 0.2f;

void drop_oldest(TrackMotion& m, int32_t n) {
  std::copy(m.sightings + n, m.sightings + m.count, m.sightings);
  m.count -= n;
}

// Least-squares slope of each box edge over the sightings.
void fit(TrackMotion& m) {
  if (m.count < 2) {
    std::fill(m.fitted, m.fitted + 4, 0.0f);
    std::copy(m.sightings[0].box, m.sightings[0].box + 4, m.line);
    return;
  }
  const double t0 = m.sightings[m.count - 1].time;
  double mean_t = 0;
  for (int32_t k = 0; k < m.count; ++k) mean_t += m.sightings[k].time - t0;
  mean_t /= m.count;
  double tt = 0;
  for (int32_t k = 0; k < m.count; ++k) tt += (m.sightings[k].time - t0 - mean_t) * (m.sightings[k].time - t0 - mean_t);
  for (int i = 0; i < 4; ++i) {
    double mean_x = 0;
    for (int32_t k = 0; k < m.count; ++k) mean_x += m.sightings[k].box[i];
    mean_x /= m.count;
    double tx = 0;
    for (int32_t k = 0; k < m.count; ++k) tx += (m.sightings[k].time - t0 - mean_t) * (m.sightings[k].box[i] - mean_x);
    m.fitted[i] = tt > 0 ? static_cast<float>(tx / tt) : 0.0f;
    m.line[i] = static_cast<float>(mean_x - m.fitted[i] * mean_t);
  }
}

}  // namespace

void add_sighting(TrackMotion& m, double time, const float box[4]) {
  // The line so far runs through the newest sighting's time.
  const double line_time = m.count > 0 ? m.sightings[m.count - 1].time : time;
  if (m.count > 0 && !(time - m.sightings[m.count - 1].time > 1e-3)) --m.count;
  if (m.count == kSightings) drop_oldest(m, 1);
  Sighting& s = m.sightings[m.count++];
  s.time = time;
  std::copy(box, box + 4, s.box);
  int32_t stale = 0;
  while (stale < m.count - 1 && time - m.sightings[stale].time > kWindowSeconds) ++stale;
  drop_oldest(m, stale);

  const float size[4] = {box[2] - box[0], box[3] - box[1], box[2] - box[0], box[3] - box[1]};
  if (m.count >= 3) {
    // The new sighting against the line so far: a face that stopped or turned starts a new line.
    const float elapsed = static_cast<float>(time - line_time);
    bool stopped = false;
    for (int i = 0; i < 4; ++i) {
      const float v = m.fitted[i], off = box[i] - (m.line[i] + v * elapsed);
      const float behind = v > 0 ? -off : off;
      const float spread = std::max(kBehindLine * size[i], kJitterSpread * std::sqrt(m.jitter[i]));
      if (std::abs(v) > kMovingSpeed * size[i] && behind > spread) stopped = true;
      m.jitter[i] += (off * off - m.jitter[i]) * kJitterGain;
    }
    if (stopped) drop_oldest(m, m.count - 2);
  }
  fit(m);
  for (int i = 0; i < 4; ++i) {
    // A drift slower than a few tenths of the box per second is a still face's box wandering with
    // the detector's jitter or a hand passing: extrapolating it would only shake the box.
    const float speed = size[i] > 0 ? std::abs(m.fitted[i]) / size[i] : 0.0f;
    const float share = std::clamp((speed - kDriftSpeed) / (kMovingSpeed - kDriftSpeed), 0.0f, 1.0f);
    const float limit = kMaxSpeed * std::max(size[i], 0.0f);
    m.velocity[i] = std::clamp(m.fitted[i] * share, -limit, limit);
  }
}

}  // namespace face
