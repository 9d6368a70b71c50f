// A track's motion: its last few sightings and the velocity fitted to them, which the tracker
// predicts with.
#pragma once

#include <cstdint>

namespace face {

constexpr int32_t kSightings = 8;

struct Sighting {
  double time = 0;    // tracker seconds of the frame it was found in
  float box[4] = {};  // x0, y0, x1, y1 in uv space
};

struct TrackMotion {
  Sighting sightings[kSightings];  // oldest first
  int32_t count = 0;
  float velocity[4] = {};  // of each box edge, uv per second, as predictions use it
  float fitted[4] = {};    // the line's slope: the velocity before slow drifts are taken as none
  float line[4] = {};      // the line's edges at the newest sighting's time
  float jitter[4] = {};    // running mean square of the sightings' distance from the line
};

// Adds a sighting and fits the velocity again: a straight line through the sightings of the last
// 0.4 s, so a single detection's jitter barely moves it; a face that clearly stops or turns drops
// the older sightings at once, so it is not overshot. A sighting of the same frame as the newest
// replaces it.
void add_sighting(TrackMotion& motion, double time, const float box[4]);

}  // namespace face
