#pragma once
#include <vector>

#include "detector/blob.h"
#include "detector/layers.h"

namespace detector {

// Steps 1-8 of the forward pass (image to F8) streamed row by row: each stage computes a row when
// the next one asks for it, so the large early maps only ever exist as a few rows in cache instead
// of full Blobs that must be allocated, zero-filled, written and read back. The same kernels run
// in the same order as in the Blob operations, so the results are identical.

// Whether entries 0-14 are each purely pointwise or purely depthwise, have their storage and
// chain up in channels: then the streamed steps compute exactly what the checked operations would.
bool streamable(const ConvLayer* layers);

// F8 from the image, or an empty Blob after a failed allocation. `steps`, when given, receives
// the shapes of the results of steps 1-8.
Blob stride8_features(const ConvLayer* layers, const unsigned char* image, int width, int height, int row_step,
                      std::vector<Shape>* steps);

// pair(upsample_add(coarse, fine)) with ReLU, the sums fed straight into the pointwise kernel
// (step 15). Empty when the shapes do not chain up or an allocation failed.
Blob upsample_add_pair(const Blob& coarse, const Blob& fine, const ConvLayer& pointwise, const ConvLayer& depthwise);

// Step 17 and the stride-8 heads streamed the same way: pair(upsample_add(n16, f8)) with the neck
// layers, its rows fed straight into the head pair, so neither the sum nor N8 (the largest maps
// after F8) is ever held whole. Returns the head pair's output, or an empty Blob when the shapes
// do not chain up or an allocation failed. `n8`, when given, receives N8's shape.
Blob stride8_heads(const Blob& n16, const Blob& f8, const ConvLayer& neck_pointwise, const ConvLayer& neck_depthwise,
                   const ConvLayer& head_pointwise, const ConvLayer& head_depthwise, Shape* n8);

}  // namespace detector
