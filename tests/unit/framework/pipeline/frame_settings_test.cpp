/*
 * Checks how frame_factors, taken_branches and field_readers turn user values and switches into
 * per-frame factors and into the set of fields that get drawn. Each test fills a FrameValues, and
 * sometimes a Switches, calls the functions directly and compares single results. Where several
 * inputs interact, a case table lists them.
 */
#include "framework/pipeline/frame_settings.h"

#include <gtest/gtest.h>

#include <cmath>

namespace framework::pipeline {
namespace {

TEST(FrameFactors, MaskModeFollowsScopeThenMaskSource) {
  FrameValues v;
  v.scope = 0;  // Full Frame wins over any source
  v.maskSource = 1;
  // Scope 0 gives mode 2 whatever maskSource holds. From scope 1 on, maskSource 1 and 0 come
  // through as modes 1 and 0.
  EXPECT_EQ(frame_factors(v, true, 1.0f / 60).maskMode, 2.0f);
  v.scope = 1;
  EXPECT_EQ(frame_factors(v, true, 1.0f / 60).maskMode, 1.0f);
  v.maskSource = 0;
  EXPECT_EQ(frame_factors(v, true, 1.0f / 60).maskMode, 0.0f);
}

TEST(FrameFactors, KeepFactorsAreFrameRateIndependent) {
  FrameValues v;
  v.edgeSmooth = 1;
  v.motionDecay = 0.99f;
  const FrameFactors at60 = frame_factors(v, true, 1.0f / 60);
  // An edgeSmooth of 1 gives a keep of 0.9 for a 1/60 s frame.
  EXPECT_NEAR(at60.edgeKeep, 0.9f, 1e-6);
  EXPECT_NEAR(at60.motionDecay, 0.99f, 1e-6);  // 0.99 used as is; only values above 0.999 are held
  // Two 60 Hz frames keep as much as one 30 Hz frame.
  const FrameFactors at30 = frame_factors(v, true, 1.0f / 30);
  // 0.81 is 0.9 squared, the keep of two 1/60 s frames in a row.
  EXPECT_NEAR(at30.edgeKeep, 0.81f, 1e-5);
  v.motionDecay = 5;
  // A decay of 5 comes back held at 0.999.
  EXPECT_NEAR(frame_factors(v, true, 1.0f / 60).motionDecay, 0.999f, 1e-6);
  v.edgeSmooth = 0;
  // An edgeSmooth of 0 gives a keep of exactly 0, not just a small one.
  EXPECT_EQ(frame_factors(v, true, 1.0f / 60).edgeKeep, 0.0f);
}

TEST(FrameFactors, StabiliseForPersonEdgesOrForTheReveal) {
  struct Case {
    float scope, edgeSmooth, motionMode, motion;
    bool motionFields, reveal, stabilise;
  } cases[] = {
      {1, 0.8f, 0, 1, true, false, true},    // person edges
      {0, 0.8f, 0, 1, true, false, false},   // Full Frame: nothing to stabilise
      {1, 0.0f, 0, 1, true, false, false},   // edge smoothing off
      {0, 0.0f, 1, 1, true, true, true},     // the reveal always needs it
      {0, 0.0f, 1, 0, true, false, false},   // Motion 0: no reveal
      {0, 0.0f, 1, 1, false, false, false},  // no motion fields: no reveal
  };
  for (const Case& c : cases) {
    FrameValues v;
    v.scope = c.scope;
    v.edgeSmooth = c.edgeSmooth;
    v.motionMode = c.motionMode;
    v.motion = c.motion;
    const FrameFactors f = frame_factors(v, c.motionFields, 1.0f / 60);
    // Case has no name, so the message prints the four values that tell the rows apart.
    EXPECT_EQ(f.reveal, c.reveal) << c.scope << " " << c.edgeSmooth << " " << c.motionMode << " " << c.motion;
    EXPECT_EQ(f.stabilise, c.stabilise) << c.scope << " " << c.edgeSmooth << " " << c.motionMode << " " << c.motion;
  }
}

TEST(FieldReaders, AFieldIsDrawnOnlyForSomethingThatReadsIt) {
  struct Case {
    const char* what;
    bool effectReads, motionFields, genericInertia, make3D;
    float studio3D, inertia;
    bool debris;
    FieldReaders expected;  // smoothed, motion, physics
  } cases[] = {
      {"effect reads them", true, true, true, false, 0, 1, false, {true, true, true}},
      {"effect reads them, no motion fields", true, false, true, false, 0, 1, false, {true, false, true}},
      {"nothing reads them", false, true, false, true, 0, 1, false, {false, false, false}},
      {"relief", false, true, false, true, 0.5f, 1, false, {true, false, true}},
      {"Studio_3D without the relief", false, true, false, false, 0.5f, 1, false, {false, false, false}},
      {"sway", false, true, true, false, 0, 1, false, {true, false, true}},
      {"sway at Inertia 0", false, true, true, false, 0, 0, false, {false, false, false}},
      {"debris", false, true, false, false, 0, 1, true, {true, true, true}},
  };
  for (const Case& c : cases) {
    Switches s;
    s.effectReadsFields = c.effectReads;
    s.motionFields = c.motionFields;
    s.genericInertia = c.genericInertia;
    FrameValues v;
    v.studio3D = c.studio3D;
    v.inertia = c.inertia;
    // taken_branches also sees Studio_3D and Inertia, so a branch whose switch is on can still be
    // off. The relief needs make3D with Studio_3D above 0, and sway needs genericInertia with
    // Inertia above 0, as the cases that change only one of each show.
    const ProgramSwitches taken = taken_branches({c.genericInertia, c.make3D, c.motionFields}, v);
    // Debris is the one reader in the table that also wants the motion field. Relief and sway want
    // only the smoothed and physics fields, and the motion field stays off whenever motionFields
    // is off.
    const FieldReaders r = field_readers(s, taken, c.debris);
    EXPECT_EQ(r.smoothed, c.expected.smoothed) << c.what;
    EXPECT_EQ(r.motion, c.expected.motion) << c.what;
    EXPECT_EQ(r.physics, c.expected.physics) << c.what;
  }
}

}  // namespace
}  // namespace framework::pipeline
