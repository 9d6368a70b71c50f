#include "framework/debris/materials.h"

#include <algorithm>

namespace framework::debris {
namespace {

// Fragment, Solid, Leaf Paper, Water, Viscous, Gas Fire, Light, Sparks, Sand Dust, Digital.
// Gravities from 0 up to 0.5 stand for a light random gravity given at birth.
constexpr Material kTable[kMaterialCount] = {
    // mG   mTau  mInh mPop  mSpin flutA flutW stretch expand twinkle additive life
    {0.03f, 0.3f, 2.0f, 0.13f, 3.5f, 0, 0, 0, 0, 0, 0, 1.8f,
     // sizeMin sizeMax spawn drip quant turb shape sizeBy rest fric collide
     0.012f, 0.034f, 1.0f, 0, 0, 0, 0, 0.3f, 0.25f, 0.4f, 1},
    {4.9f, 2.5f, 1.2f, 0.35f, 6.0f, 0, 0, 0, 0, 0, 0, 2.2f, 0.012f, 0.03f, 1.0f, 0, 0, 0, 1, 1.0f, 0.45f, 0.3f, 1},
    {4.9f,   0.09f,  1.4f, 0.2f, 1.5f, 0.28f, 5.0f, 0,    0,    0,    0, 3.0f,
     0.016f, 0.032f, 1.0f, 0,    0,    0,     2,    0.5f, 0.1f, 0.6f, 1},
    {4.9f, 1.5f, 1.3f, 0.45f, 0, 0, 0, 0.12f, 0, 0, 0, 1.4f, 0.004f, 0.012f, 2.2f, 1, 0, 0, 3, -1.0f, 0.05f, 0.25f, 1},
    {4.9f, 0.9f, 0.9f, 0.15f, 0, 0, 0, 0.25f, 0, 0, 0, 1.6f, 0.008f, 0.022f, 1.0f, 1, 0, 0, 3, -0.5f, 0, 0.9f, 1},
    {-0.9f, 0.45f,  0.8f, 0.1f, 0.8f, 0,     0, 0,    2.2f, 0,     0.5f, 2.0f,
     0.02f, 0.045f, 1.2f, 0,    0,    0.25f, 4, 1.0f, 0,    0.05f, 1},
    {0, 0.35f, 0.7f, 0.08f, 0, 0, 0, 0, 0, 1.0f, 1.0f, 1.0f, 0.006f, 0.016f, 1.6f, 0, 0, 0.05f, 5, 0, 0, 0, 0},
    {2.2f,   0.7f,  1.6f, 0.3f, 0, 0, 0, 0.35f, 0,    0.3f, 1.0f, 0.9f,
     0.004f, 0.01f, 2.0f, 0,    0, 0, 6, -0.3f, 0.5f, 0.2f, 1},
    {4.9f, 0.22f, 1.1f, 0.15f, 0, 0, 0, 0.05f, 0, 0, 0, 1.6f, 0.003f, 0.007f, 3.0f, 0, 0, 0.02f, 7, 0, 0.2f, 0.5f, 1},
    {3.0f, 0.6f, 1.0f, 0.12f, 0, 0, 0, 0, 0, 0, 0, 1.2f, 0.008f, 0.02f, 1.2f, 0, 1, 0, 8, 0.5f, 0.3f, 0.3f, 1},
};

}  // namespace

const Material& material(int row) { return kTable[std::clamp(row, 0, kMaterialCount - 1)]; }

int material_row(long option, int autoPreset) {
  const long row = option > 1 ? option - 2 : autoPreset;
  return static_cast<int>(std::clamp<long>(row, 0, kMaterialCount - 1));
}

}  // namespace framework::debris
