/*
 * Turns the detector's pixel-space faces into observations in uv space, with y flipped to grow
 * upward, and can drop faces whose landmarks fail a fixed set of shape tests. plausible_face sorts
 * the two eyes by x itself, so the detector's eye order does not affect it.
 * observations_from_detections applies that test to each face only under strict. It keeps the
 * detector's order and never looks past the first kMaxObservations faces.
 */
#include "face/detection/detector_records.h"

#include <algorithm>
#include <cmath>

namespace face {

// Box sizes are floored at 1, so the ratio and the width and height fractions never divide by zero
// or use a negative size.
bool plausible_face(const detector::FaceDetection& face) {
  const float bw = float(std::max(face.box.w, 1));
  const float bh = float(std::max(face.box.h, 1));
  const bool first_left = face.eye1.x <= face.eye2.x;
  const detector::PixelPoint& left = first_left ? face.eye1 : face.eye2;
  const detector::PixelPoint& right = first_left ? face.eye2 : face.eye1;
  const float lx = float(left.x), ly = float(left.y);
  const float rx = float(right.x), ry = float(right.y);
  const float nose_x = float(face.nose.x), nose_y = float(face.nose.y);
  // Pixel y grows downward, so "below" in the tests means a larger y.
  const float eye_mid = (ly + ry) * 0.5f;
  const float mouth_mid = (float(face.mouth1.y) + float(face.mouth2.y)) * 0.5f;
  const float span = rx - lx;
  // Example: a 100 x 150 box gives 1.5, inside 0.7..2.1, and its eye span must lie between 18 and
  // 82 pixels.
  const float ratio = bh / bw;
  return ratio >= 0.7f && ratio <= 2.1f &&                          // box shape
         span >= 0.18f * bw && span <= 0.82f * bw &&                // eye span
         nose_y > eye_mid &&                                        // nose below the eyes
         mouth_mid > nose_y &&                                      // mouth below the nose
         mouth_mid - eye_mid >= 0.16f * bh &&                       // eyes to mouth
         nose_x >= lx - 0.18f * bw && nose_x <= rx + 0.18f * bw &&  // nose between the eyes
         std::fabs(ly - ry) <= 0.45f * bh;                          // eyes level
}

std::vector<FaceObservation> observations_from_detections(const std::vector<detector::FaceDetection>& faces,
                                                          int32_t width, int32_t height, bool strict) {
  std::vector<FaceObservation> out;
  // An image with no area yields no observations, which also keeps W and H from being zero below.
  if (width <= 0 || height <= 0) return out;
  const size_t count = std::min(faces.size(), size_t(kMaxObservations));
  const float W = float(width), H = float(height);
  for (size_t k = 0; k < count; ++k) {
    const detector::FaceDetection& f = faces[k];
    // A skipped face still uses up one of the first 64, because count is fixed before filtering.
    if (strict && !plausible_face(f)) continue;
    FaceObservation o;
    o.x0 = f.box.x / W;
    // Pixel rows run top down and uv y runs bottom up, so the box's bottom edge y+h becomes y0.
    // Example: y 100 and h 50 in a 400-high image give y0 = 1 - 150/400 = 0.625 and y1 = 0.75.
    o.y0 = 1.0f - (f.box.y + f.box.h) / H;
    o.x1 = (f.box.x + f.box.w) / W;
    o.y1 = 1.0f - f.box.y / H;
    // Whole hundredths: the tracker's thresholds, its order among equal scores and its log work
    // in these steps.
    o.confidence = float(int(f.score * 100.f)) / 100.0f;
    o.eye1X = f.eye1.x / W;
    o.eye1Y = 1.0f - f.eye1.y / H;
    o.eye2X = f.eye2.x / W;
    o.eye2Y = 1.0f - f.eye2.y / H;
    o.noseX = f.nose.x / W;
    o.noseY = 1.0f - f.nose.y / H;
    // The mouth point is the midpoint of the two corners, halved before it is divided by the size.
    o.mouthX = (f.mouth1.x + f.mouth2.x) * 0.5f / W;
    o.mouthY = 1.0f - (f.mouth1.y + f.mouth2.y) * 0.5f / H;
    out.push_back(o);
  }
  return out;
}

}  // namespace face
