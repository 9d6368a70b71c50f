// The ten debris materials: how pieces move (gravity, drag, births, collisions) and how they are
// drawn (shape, stretch, glow). Each value reaches the programs as a uniform of the same name.
#pragma once

namespace framework::debris {

struct Material {
  float mG, mTau, mInherit, mPop, mSpin, mFlutA, mFlutW, mStretch, mExpand, mTwinkle, mAdditive, mLife;
  float mSizeMin, mSizeMax, mSpawn, mDrip, mQuant, mTurb;
  int mShape;
  float mSizeBy, mRest, mFric, mCollide;
};

constexpr int kMaterialCount = 10;

// The row of the table, clamped to 0 .. 9.
const Material& material(int row);
// The row a `Material` option picks: options 2 .. 11 are rows 0 .. 9; "Auto" (and "None", which
// never steps) use the effect's preset.
int material_row(long option, int autoPreset);

}  // namespace framework::debris
