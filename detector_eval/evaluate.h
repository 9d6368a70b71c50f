#pragma once
#include <string>
#include <vector>

#include "detector_eval/label_file.h"

namespace detector_eval {

// A detection in pixels of the labelled picture.
struct ScoredBox {
  float score;
  float x, y, w, h;
  float landmarks[10];
  bool hasLandmarks;
};

// Face-height ranges reported separately; a face belongs to [min, max).
struct HeightRange {
  const char* name;
  float min, max;
};
extern const HeightRange kHeightRanges[4];  // all (>= 16), >= 64, 32-64, 16-32

struct RangeResult {
  double ap = 0;      // at IoU 0.5, all-point interpolated
  double recall = 0;  // at the operating threshold
  int faces = 0;      // faces that count in this range
  int found = 0;      // of those, matched at or above the threshold
};

struct Evaluation {
  int images = 0;
  int detections = 0;
  RangeResult ranges[4];
  double landmarkError = -1;  // median, as a fraction of the inter-ocular distance; -1 when none
  int landmarkFaces = 0;
};

// Collects detections per picture and scores them against the labels (protocol in README.md).
struct Evaluator {
  explicit Evaluator(float threshold) : threshold_(threshold) {}
  void add(const LabelImage& labels, const std::vector<ScoredBox>& detections);
  Evaluation result() const;

 private:
  struct Scored {
    float score;
    bool tp;
  };
  float threshold_;
  int images_ = 0, detections_ = 0;
  std::vector<Scored> scored_[4];
  int faces_[4] = {};
  std::vector<double> landmarkErrors_;
};

// Average precision of detections (score, true positive) against `positives` faces, with the
// precision at each recall taken as the best precision at that recall or beyond.
double average_precision(std::vector<std::pair<float, bool>> detections, int positives);

float box_iou(float ax, float ay, float aw, float ah, float bx, float by, float bw, float bh);

}  // namespace detector_eval
