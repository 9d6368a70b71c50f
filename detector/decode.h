#pragma once
#include <vector>

#include "detector/blob.h"
#include "detector/face_detection.h"

namespace detector {

struct Candidate {
  float score;
  float x1, y1, x2, y2;
  float landmarks[10];
};

// Cell (r, c) of a stride's map holds its upper-left corner in padded-image pixels: x = c * stride,
// y = r * stride.
Blob make_priors(int cols, int rows, int stride, int offset);
void bbox_decode(Blob& bbox, const Blob& priors, int stride);
void kps_decode(Blob& kps, const Blob& priors, int stride);
Blob blob2vector(const Blob& in);
Blob concat3(const Blob& a, const Blob& b, const Blob& c);
void sigmoid(Blob& vector);
float iou(const Candidate& a, const Candidate& b);
std::vector<FaceDetection> detection_output(const Blob& cls, const Blob& bbox, const Blob& kps, const Blob& obj,
                                            float overlap_threshold, float score_threshold, int candidate_limit,
                                            int result_limit);
// Decoding straight from the merged head maps (one per stride, 16 channels: cls, bbox, obj, kps
// from channels 0, 1, 5 and 6): the faces detection_output gives for the same heads decoded,
// flattened, joined and passed through sigmoid, from the same candidates in the same order, but
// only a cell that reaches the score threshold has its box and landmarks decoded, and one whose
// logit alone rules it out takes no exponential.
std::vector<FaceDetection> decode_maps(const Blob maps[3], const int strides[3], float overlap_threshold,
                                       float score_threshold, int candidate_limit, int result_limit);

}  // namespace detector
