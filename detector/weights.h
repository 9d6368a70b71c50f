#pragma once
#include <cstddef>
#include <vector>

#include "detector/layer_table.h"

namespace detector {

// The weights file compiled into the library (size 0 when the build had none).
const unsigned char* embedded_weights();
size_t embedded_weights_size();

// Checks a weights file (format in detector/weights/README.md) against the table's shapes, decodes
// its values into `storage` and points each entry's weights and biases into it. On any mismatch it
// writes one line to stderr and returns false, leaving the table untouched.
bool bind_weights(const unsigned char* file, size_t size, LayerSpec* table, int count, std::vector<float>& storage);

}  // namespace detector
