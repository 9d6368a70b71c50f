#pragma once
#include <cstdint>

namespace detector_eval {

// Multiply-adds of one forward pass at width x height (the image padded to multiples of 32):
// every pointwise layer in x out and every depthwise layer 9 x channels per element of the map
// it runs on.
int64_t network_macs(int width, int height);

}  // namespace detector_eval
