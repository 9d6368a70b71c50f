#pragma once
#include <vector>

#include "apps/tarn-detect/evaluate.h"
#include "apps/tarn-detect/image.h"
#include "detector/detection_size.h"

namespace tv {

// Resizes the picture to `size` (a plain resize of the whole picture, as the plugin's worker sees
// it), runs the detector and maps the faces back to pixels of the picture. Best first.
std::vector<ScoredBox> detect_in(const BgrImage& picture, Size size);

}  // namespace tv
