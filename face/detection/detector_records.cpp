#include "face/detection/detector_records.h"

#include <algorithm>
#include <cmath>
#include <cstring>

namespace face {

bool plausible_face(const DetectorRecord& record) {
  const int16_t* v = record.v;
  const float bw = float(std::max<int>(v[3], 1));
  const float bh = float(std::max<int>(v[4], 1));
  const bool first_left = v[5] <= v[7];
  const float lx = first_left ? v[5] : v[7], ly = first_left ? v[6] : v[8];
  const float rx = first_left ? v[7] : v[5], ry = first_left ? v[8] : v[6];
  const float nose_x = v[9], nose_y = v[10];
  const float eye_mid = (ly + ry) * 0.5f;
  const float mouth_mid = (float(v[12]) + float(v[14])) * 0.5f;
  const float span = rx - lx;
  const float ratio = bh / bw;
  return ratio >= 0.7f && ratio <= 2.1f &&                          // box shape
         span >= 0.18f * bw && span <= 0.82f * bw &&                // eye span
         nose_y > eye_mid &&                                        // nose below the eyes
         mouth_mid > nose_y &&                                      // mouth below the nose
         mouth_mid - eye_mid >= 0.16f * bh &&                       // eyes to mouth
         nose_x >= lx - 0.18f * bw && nose_x <= rx + 0.18f * bw &&  // nose between the eyes
         std::fabs(ly - ry) <= 0.45f * bh;                          // eyes level
}

std::vector<FaceObservation> observations_from_result(const int* result, int32_t width, int32_t height, bool strict) {
  std::vector<FaceObservation> out;
  if (!result || width <= 0 || height <= 0) return out;
  const int32_t count = std::min(*result, kMaxObservations);
  const auto* records = reinterpret_cast<const unsigned char*>(result) + 4;
  const float W = float(width), H = float(height);
  for (int32_t k = 0; k < count; ++k) {
    DetectorRecord r;
    std::memcpy(r.v, records + 32 * k, sizeof r.v);
    if (strict && !plausible_face(r)) continue;
    const int16_t* v = r.v;
    FaceObservation o;
    o.x0 = v[1] / W;
    o.y0 = 1.0f - (v[2] + v[4]) / H;
    o.x1 = (v[1] + v[3]) / W;
    o.y1 = 1.0f - v[2] / H;
    o.confidence = v[0] / 100.0f;
    o.eye1X = v[5] / W;
    o.eye1Y = 1.0f - v[6] / H;
    o.eye2X = v[7] / W;
    o.eye2Y = 1.0f - v[8] / H;
    o.noseX = v[9] / W;
    o.noseY = 1.0f - v[10] / H;
    o.mouthX = (v[11] + v[13]) * 0.5f / W;
    o.mouthY = 1.0f - (v[12] + v[14]) * 0.5f / H;
    out.push_back(o);
  }
  return out;
}

}  // namespace face
