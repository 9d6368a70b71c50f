#pragma once
#include <vector>

#include "detector/detection_size.h"
#include "detector_eval/evaluate.h"
#include "detector_eval/image.h"

namespace detector_eval {

// Resizes the picture to `size` (a plain resize of the whole picture, as the plugin's worker sees
// it), runs the detector and maps the faces back to pixels of the picture. Best first.
std::vector<ScoredBox> detect_in(const BgrImage& picture, detector::DetectionSize size);

}  // namespace detector_eval
