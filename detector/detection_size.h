#pragma once

namespace detector {

// The size of the picture the detector analyses.
struct DetectionSize {
  int width = 0;
  int height = 0;
};

// The size the detection worker analyses for a picture of width x height under a pixel
// budget: scaled down (never up) to fit the budget, then at least 64 x 64 with the width rounded
// down to a multiple of 4.
DetectionSize detection_size(int width, int height, double budget);

constexpr double kDefaultBudget = 230400;  // 640 x 360, the plugin's "Crowd" setting

}  // namespace detector
