// What the detector is fed: the analysed size for a viewport and the pixel layout it expects.
#pragma once

#include <cstdint>
#include <vector>

#include "detector/detection_size.h"

namespace face {

// Pixel budget of each `Detection` entry, index 0 ("Normal (320)") to 4 ("Full (1920)").
constexpr int32_t kDetectionBudgets[5] = {76800, 230400, 518400, 921600, 2073600};

// The viewport scaled down (never up) to the budget of the `Detection` value, then at least 64 on each
// side with the width rounded down to a multiple of 4. The value is rounded and clamped to 0..4.
detector::DetectionSize detection_size(int32_t viewport_width, int32_t viewport_height, float detection);

// RGBA rows as GL reads them (bottom row first) to blue-green-red rows top row first, alpha dropped.
// `bgr` is resized to width * height * 3 and reused across calls.
void rgba_bottom_up_to_bgr(const uint8_t* rgba, int32_t width, int32_t height, std::vector<uint8_t>& bgr);

}  // namespace face
