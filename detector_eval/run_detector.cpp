/*
 * Runs the detector on a resized copy of a picture and maps its boxes and landmarks back to the
 * picture's pixels.
 */
#include "detector_eval/run_detector.h"

#include <array>

#include "detector/facedetect.h"

namespace detector_eval {

std::vector<ScoredBox> detect_in(const BgrImage& picture, detector::DetectionSize size) {
  const BgrImage small = resize_bgr(picture, size.width, size.height);
  // Each axis has its own factor. Example: a 1920 x 1080 picture run at 640 x 360 gives 3, so a
  // box at x = 100 lands at x = 300.
  const float sx = float(picture.width) / float(size.width);
  const float sy = float(picture.height) / float(size.height);
  std::vector<ScoredBox> out;
  for (const detector::FaceDetection& f :
       detector::detect_faces(small.pixels.data(), small.width, small.height, small.row_step())) {
    ScoredBox b;
    b.score = f.score;
    b.x = float(f.box.x) * sx;
    b.y = float(f.box.y) * sy;
    b.w = float(f.box.w) * sx;
    b.h = float(f.box.h) * sy;
    const std::array<detector::PixelPoint, 5> points = detector::landmarks(f);
    for (int p = 0; p < 5; ++p) {
      b.landmarks[2 * p] = float(points[size_t(p)].x) * sx;
      b.landmarks[2 * p + 1] = float(points[size_t(p)].y) * sy;
    }
    b.hasLandmarks = true;
    out.push_back(b);
  }
  return out;
}

}  // namespace detector_eval
