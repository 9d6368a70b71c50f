#pragma once
#include <string>
#include <vector>

namespace detector_eval {

// One face line of a label file: box in pixels of the stored picture, five landmarks, score.
struct LabelFace {
  float x, y, w, h;
  float landmarks[10];  // x, y of: image-left eye, image-right eye, nose tip, left and right mouth corners
  float score;          // 1 face with landmarks, -1 face with box only, 0 ignore region
  bool has_landmarks() const { return score > 0.5f; }
  bool ignore_region() const { return score == 0.f; }
};

struct LabelImage {
  std::string path;  // as resolved against the label file's folder
  std::vector<LabelFace> faces;
};

// Reads a label file ("# relative/path.jpg" lines, each followed by face lines of 20 numbers).
// False with `error` set on an unreadable file or a malformed line.
bool read_labels(const std::string& file, std::vector<LabelImage>& out, std::string& error);

}  // namespace detector_eval
