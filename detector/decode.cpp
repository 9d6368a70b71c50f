/*
 * Turns the per-stride head outputs into scored face boxes with five landmarks each. One path
 * decodes each head in place against a prior grid, flattens and joins the three strides, applies
 * sigmoid to the class and objectness vectors and calls detection_output. decode_maps reads merged
 * 16-channel maps directly and decodes only cells that can pass the threshold. Both paths end in
 * suppress, which orders the candidates by score, drops overlapping ones using iou and truncates
 * the survivors to integer pixels.
 */
#include "detector/decode.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstring>

namespace detector {

namespace {
// Truncation toward zero; values beyond int range (an overflowing exponential) saturate instead of
// being undefined.
int to_int(float v) {
  if (!(v == v)) return 0;
  // 2147483520 is the largest float below 2^31, so anything at or above it cannot fit an int.
  if (v >= 2147483520.f) return 2147483647;
  if (v <= -2147483648.f) return -2147483647 - 1;
  return int(v);
}

float sigmoid1(float v) {
  const float limit = 88.37625885009766f;
  // The input is clamped to the limit and the exponential is taken in double; v = 0 gives 0.5.
  v = std::min(std::max(v, -limit), limit);
  return float(1.0 / (1.0 + std::exp(-double(v))));
}

// Sorting, suppression and conversion of the candidates that passed the score threshold.
std::vector<FaceDetection> suppress(std::vector<Candidate>& candidates, float overlap_threshold, int candidate_limit,
                                    int result_limit) {
  // std::sort is not stable, so candidates with equal scores may come out in any order.
  std::sort(candidates.begin(), candidates.end(),
            [](const Candidate& a, const Candidate& b) { return a.score > b.score; });
  // A negative limit empties the list; 1500 candidates with a limit of 1000 keep the top 1000 by
  // score.
  if (int(candidates.size()) > candidate_limit) candidates.resize(size_t(std::max(candidate_limit, 0)));

  std::vector<Candidate> kept;
  // Greedy suppression in score order: a kept box removes every lower-scored box that overlaps it
  // by more than overlap_threshold, and a box exactly at the threshold survives.
  for (const Candidate& c : candidates) {
    bool keep = true;
    for (const Candidate& k : kept)
      if (iou(c, k) > overlap_threshold) {
        keep = false;
        break;
      }
    if (keep) kept.push_back(c);
  }
  if (int(kept.size()) > result_limit) kept.resize(size_t(std::max(result_limit, 0)));

  std::vector<FaceDetection> faces;
  faces.reserve(kept.size());
  for (const Candidate& c : kept) {
    const auto point = [&c](int p) { return PixelPoint{to_int(c.landmarks[2 * p]), to_int(c.landmarks[2 * p + 1])}; };
    FaceDetection f;
    f.score = c.score;
    // Width and height come from the float extents, not from the truncated corners: x1 = 10.7 and
    // x2 = 20.2 give x = 10 and w = 9.
    f.box = {to_int(c.x1), to_int(c.y1), to_int(c.x2 - c.x1), to_int(c.y2 - c.y1)};
    f.eye1 = point(0);
    f.eye2 = point(1);
    f.nose = point(2);
    f.mouth1 = point(3);
    f.mouth2 = point(4);
    faces.push_back(f);
  }
  return faces;
}

}  // namespace

// Cell (r, c) gets (c * stride + offset, r * stride + offset); with stride 16 and offset 0, cell r
// = 2, c = 3 holds (48, 32).
Blob make_priors(int cols, int rows, int stride, int offset) {
  Blob out(rows, cols, 2);
  if (out.empty()) return out;
  for (int r = 0; r < rows; ++r)
    for (int c = 0; c < cols; ++c) {
      out.at(r, c)[0] = float(c * stride + offset);
      out.at(r, c)[1] = float(r * stride + offset);
    }
  return out;
}

// Rewrites each cell in place from centre offsets and log sizes, in stride units, to corners: with
// stride 8, prior (16, 24) and values (0.5, 0, 0, 0) the box becomes (16, 20, 24, 28). On a
// mismatch it only reports the problem and leaves bbox unchanged.
void bbox_decode(Blob& bbox, const Blob& priors, int stride) {
  if (bbox.rows != priors.rows || bbox.cols != priors.cols) {
    std::fprintf(stderr, "bbox_decode: Mismatch between feature map and anchor size. (%d, %d) vs (%d, %d).\n",
                 bbox.rows, bbox.cols, priors.rows, priors.cols);
    return;
  }
  if (bbox.channels != 4) {
    std::fprintf(stderr, "bbox_decode: The bbox dim must be 4.\n");
    return;
  }
  if (bbox.empty() || priors.empty()) return;
  const float s = float(stride);
  for (int r = 0; r < bbox.rows; ++r)
    for (int c = 0; c < bbox.cols; ++c) {
      float* v = bbox.at(r, c);
      const float* p = priors.at(r, c);
      const float cx = v[0] * s + p[0];
      const float cy = v[1] * s + p[1];
      const float hw = std::exp(v[2]) * s * 0.5f;
      const float hh = std::exp(v[3]) * s * 0.5f;
      v[0] = cx - hw;
      v[1] = cy - hh;
      v[2] = cx + hw;
      v[3] = cy + hh;
    }
}

// Each (x, y) pair is scaled by stride and moved to the cell's prior, so all of a cell's landmarks
// share one origin.
void kps_decode(Blob& kps, const Blob& priors, int stride) {
  if (kps.rows != priors.rows || kps.cols != priors.cols) {
    std::fprintf(stderr, "kps_decode: Mismatch between feature map and anchor size.\n");
    return;
  }
  if (kps.channels % 2 != 0) {
    std::fprintf(stderr, "kps_decode: The kps dim must be even.\n");
    return;
  }
  if (kps.empty() || priors.empty()) return;
  const float s = float(stride);
  for (int r = 0; r < kps.rows; ++r)
    for (int c = 0; c < kps.cols; ++c) {
      float* v = kps.at(r, c);
      const float* p = priors.at(r, c);
      for (int k = 0; k < kps.channels; k += 2) {
        v[k] = v[k] * s + p[0];
        v[k + 1] = v[k + 1] * s + p[1];
      }
    }
}

// Copies `channels` floats per cell, row by row, end to end into one 1 x 1 blob; a 2 x 3 map with
// 4 channels becomes 24 channels.
Blob blob2vector(const Blob& in) {
  if (in.empty()) {
    std::fprintf(stderr, "blob2vector: The input data is empty.\n");
    return Blob();
  }
  Blob out(1, 1, int(in.elements()) * in.channels);
  if (out.empty()) return out;
  float* dst = out.data;
  for (int r = 0; r < in.rows; ++r)
    for (int c = 0; c < in.cols; ++c, dst += in.channels)
      std::memcpy(dst, in.at(r, c), sizeof(float) * size_t(in.channels));
  return out;
}

// Writes a's channels, then b's, then c's for each cell. For three 1 x 1 vectors this appends
// them, so index p runs through the stride-8 anchors first and stays aligned across cls, bbox, kps
// and obj.
Blob concat3(const Blob& a, const Blob& b, const Blob& c) {
  if (a.empty() || b.empty() || c.empty()) {
    std::fprintf(stderr, "concat3: The input data is empty.\n");
    return Blob();
  }
  if (a.rows != b.rows || a.rows != c.rows || a.cols != b.cols || a.cols != c.cols) {
    std::fprintf(stderr, "concat3: The three inputs must have the same size.\n");
    return Blob();
  }
  const int channels = a.channels + b.channels + c.channels;
  if (channels <= 0) {
    std::fprintf(stderr, "concat3: The size of the output is not correct. (%d, %d, %d).\n", a.rows, a.cols, channels);
    return Blob();
  }
  Blob out(a.rows, a.cols, channels);
  if (out.empty()) return out;
  for (int r = 0; r < a.rows; ++r)
    for (int col = 0; col < a.cols; ++col) {
      float* dst = out.at(r, col);
      std::memcpy(dst, a.at(r, col), sizeof(float) * size_t(a.channels));
      std::memcpy(dst + a.channels, b.at(r, col), sizeof(float) * size_t(b.channels));
      std::memcpy(dst + a.channels + b.channels, c.at(r, col), sizeof(float) * size_t(c.channels));
    }
  return out;
}

// Only the first `channels` floats are touched, which is the whole of a 1 x 1 vector such as
// blob2vector and concat3 make.
void sigmoid(Blob& vector) {
  if (vector.empty()) return;
  for (int i = 0; i < vector.channels; ++i) vector.data[i] = sigmoid1(vector.data[i]);
}

// For example, (0, 0, 10, 10) and (5, 0, 15, 10) share 50 of a 150 union, giving 1/3.
float iou(const Candidate& a, const Candidate& b) {
  if (a.x1 > b.x2 || a.x2 < b.x1 || a.y1 > b.y2 || a.y2 < b.y1) return 0.f;
  const float w = std::min(a.x2, b.x2) - std::max(a.x1, b.x1);
  const float h = std::min(a.y2, b.y2) - std::max(a.y1, b.y1);
  // Boxes that only touch give a zero width or height, and NaN extents fail this test; both count
  // as no overlap.
  if (!(w > 0.f && h > 0.f)) return 0.f;
  const float area_a = (a.x2 - a.x1) * (a.y2 - a.y1);
  const float area_b = (b.x2 - b.x1) * (b.y2 - b.y1);
  return w * h / (area_a + area_b - w * h);
}

std::vector<FaceDetection> decode_maps(const Blob maps[3], const int strides[3], float overlap_threshold,
                                       float score_threshold, int candidate_limit, int result_limit) {
  for (int i = 0; i < 3; ++i)
    if (maps[i].empty() || maps[i].channels != 16) {
      std::fprintf(stderr, "decode_maps: The head maps must have 16 channels.\n");
      return {};
    }
  // A logit below `cut` gives a sigmoid under threshold^2 * 0.99, so with the other factor at most
  // 1 the score misses the threshold: such a cell needs no exponential at all.
  const double t = double(score_threshold) * double(score_threshold) * 0.99;
  // With threshold 0.2, t is 0.0396 and cut is about -3.19; a threshold of 0 or below disables the
  // shortcut with -infinity.
  const float cut = score_threshold > 0.f && t < 1.0 ? float(std::log(t / (1.0 - t))) : -INFINITY;
  std::vector<Candidate> candidates;
  for (int i = 0; i < 3; ++i) {
    const Blob& m = maps[i];
    const float s = float(strides[i]);
    for (int r = 0; r < m.rows; ++r)
      for (int col = 0; col < m.cols; ++col) {
        const float* v = m.at(r, col);
        const float cls_logit = v[0], obj_logit = v[5];
        if (cls_logit < cut || obj_logit < cut) continue;
        const float score = std::sqrt(sigmoid1(cls_logit) * sigmoid1(obj_logit));
        if (!(score >= score_threshold)) continue;
        // As make_priors, bbox_decode and kps_decode compute them.
        const float px = float(col * strides[i]), py = float(r * strides[i]);
        const float* box = v + 1;
        const float cx = box[0] * s + px;
        const float cy = box[1] * s + py;
        const float hw = std::exp(box[2]) * s * 0.5f;
        const float hh = std::exp(box[3]) * s * 0.5f;
        Candidate c;
        c.score = score;
        c.x1 = cx - hw;
        c.y1 = cy - hh;
        c.x2 = cx + hw;
        c.y2 = cy + hh;
        const float* kps = v + 6;
        for (int k = 0; k < 10; k += 2) {
          c.landmarks[k] = kps[k] * s + px;
          c.landmarks[k + 1] = kps[k + 1] * s + py;
        }
        candidates.push_back(c);
      }
  }
  return suppress(candidates, overlap_threshold, candidate_limit, result_limit);
}

// cls and obj must already have been through sigmoid: the score is the geometric mean of the two,
// so 0.8 and 0.2 give 0.4.
std::vector<FaceDetection> detection_output(const Blob& cls, const Blob& bbox, const Blob& kps, const Blob& obj,
                                            float overlap_threshold, float score_threshold, int candidate_limit,
                                            int result_limit) {
  std::vector<FaceDetection> faces;
  if (cls.empty() || bbox.empty() || kps.empty() || obj.empty()) {
    std::fprintf(stderr, "detection_output: The input data is null.\n");
    return faces;
  }
  for (const Blob* b : {&cls, &bbox, &kps, &obj})
    if (b->rows != 1 || b->cols != 1) {
      std::fprintf(stderr, "detection_output: Only support vector format.\n");
      return faces;
    }
  // This is integer division: with 100 anchors, 1000 to 1099 kps channels pass here, and the
  // exact-multiple test below leaves only 1000.
  if (kps.channels / cls.channels != 10) {
    std::fprintf(stderr, "detection_output: Only support 5 keypoints. (%d)\n", kps.channels);
    return faces;
  }
  // Shorter box or objectness vectors would be read past their end.
  if (bbox.channels / cls.channels != 4 || obj.channels != cls.channels || kps.channels % cls.channels != 0 ||
      bbox.channels % cls.channels != 0) {
    std::fprintf(stderr, "detection_output: The input vectors differ in length.\n");
    return faces;
  }

  std::vector<Candidate> candidates;
  for (int p = 0; p < cls.channels; ++p) {
    const float score = std::sqrt(cls.data[p] * obj.data[p]);
    // Written as !(>=), so a NaN score from a negative product is dropped too.
    if (!(score >= score_threshold)) continue;
    Candidate c;
    c.score = score;
    c.x1 = bbox.data[4 * p];
    c.y1 = bbox.data[4 * p + 1];
    c.x2 = bbox.data[4 * p + 2];
    c.y2 = bbox.data[4 * p + 3];
    std::memcpy(c.landmarks, kps.data + 10 * size_t(p), sizeof(c.landmarks));
    candidates.push_back(c);
  }
  return suppress(candidates, overlap_threshold, candidate_limit, result_limit);
}

}  // namespace detector
