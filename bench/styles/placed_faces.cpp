#include "bench/styles/placed_faces.h"

#include <algorithm>
#include <cmath>

namespace bench {

namespace {

constexpr float kAspect = 16.0f / 9.0f;

struct Placement {
  float cx, cy;  // box centre in uv
  float width;   // box width in uv
  float roll;    // head tilt in radians, counter-clockwise
};

constexpr Placement kPlacements[kPlacedFaces] = {
    {0.50f, 0.55f, 0.16f, 0.00f},  {0.20f, 0.60f, 0.10f, 0.12f},  {0.80f, 0.62f, 0.11f, -0.08f},
    {0.33f, 0.30f, 0.07f, 0.05f},  {0.68f, 0.28f, 0.08f, -0.15f}, {0.10f, 0.25f, 0.05f, 0.00f},
    {0.90f, 0.30f, 0.045f, 0.10f}, {0.55f, 0.85f, 0.04f, -0.05f},
};

// A landmark at (x, y) box widths from the centre of an upright face, turned by the roll in square
// pixels and brought back to uv.
void landmark(const Placement& p, float x, float y, float* out) {
  const float c = std::cos(p.roll), s = std::sin(p.roll);
  const float px = (x * c - y * s) * p.width, py = (x * s + y * c) * p.width;
  out[0] = p.cx + px;
  out[1] = p.cy + py * kAspect;
}

face::FaceTrack track(const Placement& p, int id) {
  face::FaceTrack t;
  // Detector boxes are upright and a little taller than wide.
  const float half_w = p.width * 0.5f, half_h = p.width * 0.62f * kAspect;
  const float box[4] = {p.cx - half_w, p.cy - half_h, p.cx + half_w, p.cy + half_h};
  std::copy(box, box + 4, t.box);
  std::copy(box, box + 4, t.targetBox);
  landmark(p, -0.19f, 0.15f, t.eyes);
  landmark(p, 0.19f, 0.15f, t.eyes + 2);
  landmark(p, 0.0f, -0.05f, t.noseMouth);
  landmark(p, 0.0f, -0.30f, t.noseMouth + 2);
  std::copy(t.eyes, t.eyes + 4, t.targetEyes);
  std::copy(t.noseMouth, t.noseMouth + 4, t.targetNoseMouth);
  t.alpha = 1.0f;
  t.confidence = 0.9f;
  t.age = 3.0f;
  t.id = id;
  return t;
}

}  // namespace

std::vector<face::FaceTrack> placed_faces(int count) {
  std::vector<face::FaceTrack> tracks;
  for (int i = 0; i < std::clamp(count, 0, kPlacedFaces); ++i) tracks.push_back(track(kPlacements[i], i + 1));
  return tracks;
}

}  // namespace bench
