/*
 * Matches detections to labelled faces and scores them for four face-height ranges. Evaluator::add
 * runs once per picture. For each range it counts the faces that range counts, then goes through
 * the detections in score order and records each as a true or false positive, or drops it.
 * Evaluator::result turns these lists into average precision and recall at the constructor's
 * threshold, plus the median landmark error gathered in add.
 */
#include "detector_eval/evaluate.h"

#include <algorithm>
#include <cmath>
#include <limits>

namespace detector_eval {

const HeightRange kHeightRanges[4] = {
    {"all (>= 16 px)", 16.f, std::numeric_limits<float>::infinity()},
    {">= 64 px", 64.f, std::numeric_limits<float>::infinity()},
    {"32-64 px", 32.f, 64.f},
    {"16-32 px", 16.f, 32.f},
};

namespace {

constexpr float kMinHeight = 16.f;
constexpr float kMatchIou = 0.5f;

bool in_range(float h, const HeightRange& r) { return h >= r.min && h < r.max; }

// Share of the detection's area inside the region.
float inside(const ScoredBox& d, const LabelFace& g) {
  const float w = std::min(d.x + d.w, g.x + g.w) - std::max(d.x, g.x);
  const float h = std::min(d.y + d.h, g.y + g.h) - std::max(d.y, g.y);
  if (w <= 0 || h <= 0 || d.w <= 0 || d.h <= 0) return 0;
  // Example: a 10 x 10 detection at the origin and a region starting at x = 5 share a 5 x 10
  // strip, giving 50 / 100 = 0.5.
  return w * h / (d.w * d.h);
}

float distance(const float* a, const float* b) { return std::hypot(a[0] - b[0], a[1] - b[1]); }

}  // namespace

float box_iou(float ax, float ay, float aw, float ah, float bx, float by, float bw, float bh) {
  const float w = std::min(ax + aw, bx + bw) - std::max(ax, bx);
  const float h = std::min(ay + ah, by + bh) - std::max(ay, by);
  if (w <= 0 || h <= 0) return 0;
  const float inter = w * h;
  // Example: (0,0,10,10) and (5,0,10,10) overlap by 50 over a union of 100 + 100 - 50 = 150, so
  // the IoU is 0.33.
  return inter / (aw * ah + bw * bh - inter);
}

double average_precision(std::vector<std::pair<float, bool>> detections, int positives) {
  if (positives <= 0) return 0;
  std::stable_sort(detections.begin(), detections.end(),
                   [](const auto& a, const auto& b) { return a.first > b.first; });
  std::vector<double> recall, precision;
  int tp = 0, fp = 0;
  for (const auto& d : detections) {
    (d.second ? tp : fp)++;
    recall.push_back(double(tp) / positives);
    precision.push_back(double(tp) / (tp + fp));
  }
  // Each precision becomes the best at its recall or beyond. Example: with 2 faces and detections
  // true, false, true, precisions 1, 0.5, 0.67 become 1, 0.67, 0.67, so AP = 0.5 × 1 + 0 + 0.5 ×
  // 0.67 = 0.83.
  for (size_t i = precision.size(); i-- > 1;) precision[i - 1] = std::max(precision[i - 1], precision[i]);
  double ap = 0, previous = 0;
  for (size_t i = 0; i < recall.size(); ++i) {
    ap += (recall[i] - previous) * precision[i];
    previous = recall[i];
  }
  return ap;
}

void Evaluator::add(const LabelImage& labels, const std::vector<ScoredBox>& input) {
  ++images_;
  detections_ += int(input.size());
  std::vector<ScoredBox> dets = input;
  std::stable_sort(dets.begin(), dets.end(), [](const ScoredBox& a, const ScoredBox& b) { return a.score > b.score; });
  const std::vector<LabelFace>& gt = labels.faces;
  for (int r = 0; r < 4; ++r) {
    const HeightRange& range = kHeightRanges[r];
    std::vector<char> counts(gt.size()), matched(gt.size(), 0);
    for (size_t g = 0; g < gt.size(); ++g) {
      counts[g] = !gt[g].ignore_region() && gt[g].h >= kMinHeight && in_range(gt[g].h, range);
      faces_[r] += counts[g];
    }
    for (const ScoredBox& d : dets) {
      int best = -1;
      float best_iou = kMatchIou;
      for (size_t g = 0; g < gt.size(); ++g) {
        if (!counts[g] || matched[g]) continue;
        const float v = box_iou(d.x, d.y, d.w, d.h, gt[g].x, gt[g].y, gt[g].w, gt[g].h);
        // Because of >=, a later face with equal IoU wins. Faces already matched are skipped, so a
        // second detection on the same face goes on to the checks below.
        if (v >= best_iou) best_iou = v, best = int(g);
      }
      if (best >= 0) {
        matched[size_t(best)] = 1;
        scored_[r].push_back({d.score, true});
        const LabelFace& f = gt[size_t(best)];
        // Only in the all range and for faces at least 32 px tall: the mean distance over the five
        // points, divided by the distance between the first two label points.
        if (r == 0 && f.has_landmarks() && d.hasLandmarks && f.h >= 32) {
          const float iod = distance(f.landmarks, f.landmarks + 2);
          if (iod > 0) {
            double sum = 0;
            for (int p = 0; p < 5; ++p) sum += distance(d.landmarks + 2 * p, f.landmarks + 2 * p);
            landmarkErrors_.push_back(sum / 5 / iod);
          }
        }
        continue;
      }
      bool dont_care = false;
      // The detection is not held against the detector when at least half of it lies inside an
      // ignore region, or when it reaches IoU 0.5 with another label this range does not count.
      for (size_t g = 0; g < gt.size() && !dont_care; ++g) {
        if (counts[g]) continue;
        dont_care = gt[g].ignore_region()
                        ? inside(d, gt[g]) >= 0.5f
                        : box_iou(d.x, d.y, d.w, d.h, gt[g].x, gt[g].y, gt[g].w, gt[g].h) >= kMatchIou;
      }
      // In the narrower ranges, an unmatched detection whose height is outside the range is also
      // dropped; in the all range it stays a false positive.
      if (dont_care || (r > 0 && !in_range(d.h, range))) continue;
      scored_[r].push_back({d.score, false});
    }
  }
}

Evaluation Evaluator::result() const {
  Evaluation e;
  e.images = images_;
  e.detections = detections_;
  for (int r = 0; r < 4; ++r) {
    std::vector<std::pair<float, bool>> d;
    int found = 0;
    for (const Scored& s : scored_[r]) {
      d.push_back({s.score, s.tp});
      // Recall counts only matches at or above the threshold, while AP uses every score.
      found += s.tp && s.score >= threshold_;
    }
    e.ranges[r].ap = average_precision(d, faces_[r]);
    e.ranges[r].faces = faces_[r];
    e.ranges[r].found = found;
    e.ranges[r].recall = faces_[r] > 0 ? double(found) / faces_[r] : 0;
  }
  if (!landmarkErrors_.empty()) {
    std::vector<double> v = landmarkErrors_;
    std::sort(v.begin(), v.end());
    const size_t n = v.size();
    e.landmarkError = n % 2 ? v[n / 2] : (v[n / 2 - 1] + v[n / 2]) / 2;
    e.landmarkFaces = int(n);
  }
  return e;
}

}  // namespace detector_eval
