// Body physics run through the field passes on a disc that moves across a still frame, and the
// inertia pre-filter against its reference.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>

#include "framework/pipeline/fields.h"
#include "tests/gl/framework/pipeline/pass_fixture.h"

namespace pipeline_test {
namespace {

using framework::pipeline::Fields;

// Field resolution; the pictures fed to the passes are drawn at twice it in each direction.
constexpr int kW = 64, kH = 48;

struct Physics : PassTest {
  Fields fields;
  framework::pipeline::Switches switches;
  // Host time in seconds. Each frame() hands the current value to the passes and then moves it on
  // by 1/60, so frames arrive at 60 Hz unless a test shifts it.
  double now = 10;

  void SetUp() override {
    PassTest::SetUp();
    switches.motionFields = true;
    switches.genericInertia = true;
    ASSERT_TRUE(framework::pipeline::ensure_fields(fields, switches, {kW, kH}));
  }
  void TearDown() override {
    framework::pipeline::free_fields(fields);
    PassTest::TearDown();
  }

  // One frame of the field passes over a picture of a bright disc with a darker core.
  void frame(float cx, framework::pipeline::FieldReaders readers = {true, true, true}) {
    Grid picture = disc(2 * kW, 2 * kH, cx, 0.5f, 0.2f, {0.8f, 0.7f, 0.6f, 1});
    const Grid core = disc(2 * kW, 2 * kH, cx, 0.5f, 0.08f, {0.2f, 0.2f, 0.2f, 1});
    // Texels of the core with any coverage replace those of the bright disc, giving a bright ring
    // around a darker middle.
    for (size_t i = 0; i < picture.texels.size(); ++i) {
      if (core.texels[i][3] > 0) picture.texels[i] = core.texels[i];
    }
    const GLuint input = make_texture(picture);
    framework::pipeline::FieldPassInputs in;
    in.source = input;
    in.factors.maskMode = 0;
    in.factors.edgeKeep = 0;
    in.factors.motionDecay = 0.9f;
    in.motionSens = 0.6f;
    in.inertia = 1;
    in.hostTime = now;
    now += 1.0 / 60;
    framework::pipeline::run_field_passes(fields, programs_, in, readers, quad_);
    // A fresh input texture is made for each frame and deleted once the passes have run.
    glDeleteTextures(1, &input);
  }

  // Largest absolute value of channels 2 and 3 of the newest physics field, the displacement pair;
  // 0 for an all-zero field.
  float max_displacement() const {
    const Grid phys = read_back(fields.physics.newest());
    float most = 0;
    for (const Vec4& t : phys.texels) most = std::max({most, std::fabs(t[2]), std::fabs(t[3])});
    return most;
  }
};

TEST_F(Physics, ColdFramesWriteNothingThenTheMovingDiscGetsAVelocity) {
  // The first two frames after setup are the warm-up and must leave the physics field all zero.
  for (int f = 0; f < 2; ++f) {
    frame(0.3f + 0.01f * f);
    for (const Vec4& t : read_back(fields.physics.newest()).texels) {
      ASSERT_EQ(t, (Vec4{0, 0, 0, 0})) << "cold frame " << f;
    }
  }
  for (int f = 2; f < 12; ++f) frame(0.3f + 0.01f * f);

  // The disc now sits around x = 0.41 and moves right at 0.6 uv/s (0.01 per 60 Hz frame).
  const Grid phys = read_back(fields.physics.newest());
  // After frame 11 the centre is at 0.3 + 0.11 = 0.41. The radius 0.2 scaled by kH / kW is 0.15 in
  // u, so this samples near u = 0.56.
  const Vec4 edge = phys.sample(0.41f + 0.2f * kH / kW, 0.5f);  // its leading edge
  EXPECT_GT(edge[0], 0.1f);
  // The disc moves along x, so the vertical component must stay under half the horizontal.
  EXPECT_LT(std::fabs(edge[1]), 0.5f * edge[0]);
  const Vec4 far = phys.sample(0.95f, 0.1f);
  EXPECT_LT(std::hypot(far[0], far[1]), 0.02f) << "nothing moves far from the disc";
}

TEST_F(Physics, DisplacementStaysWithinItsLimitAndRingsDownOnAStillPicture) {
  // Jerky motion drives the spring hard.
  for (int f = 0; f < 20; ++f) {
    // (f / 3) % 2 flips the centre between 0.25 and 0.40 every three frames, a jump of 0.15.
    frame(0.25f + ((f / 3) % 2 ? 0.15f : 0.0f));
    ASSERT_LE(max_displacement(), 0.08f + 1e-3f) << "frame " << f;
  }
  for (int f = 0; f < 240; ++f) frame(0.4f);
  EXPECT_LT(max_displacement(), 2e-3f);
}

TEST_F(Physics, TheFieldClockStepsWithTheHostTime) {
  frame(0.3f);
  EXPECT_FLOAT_EQ(fields.clock.fieldDt, 1.0f / 60) << "first frame";
  now += 1.0;
  frame(0.3f);
  // The gap from 10 to 11 + 1/60 s is held down to 1/15.
  EXPECT_FLOAT_EQ(fields.clock.fieldDt, 1.0f / 15) << "a one-second jump";
  now -= 1.0 / 60 - 0.001;
  frame(0.3f);
  // Host time now sits 0.001 s after the previous frame, and the step is raised to 1/240.
  EXPECT_FLOAT_EQ(fields.clock.fieldDt, 1.0f / 240) << "1 ms apart";
}

TEST_F(Physics, RebuildingTheFieldsClearsThemAndRestartsTheClockAndWarmUp) {
  for (int f = 0; f < 6; ++f) frame(0.3f + 0.02f * f);
  // A height of kH + 2 differs from the current size, so the fields are built again.
  ASSERT_TRUE(framework::pipeline::ensure_fields(fields, switches, {kW, kH + 2}));
  EXPECT_EQ(fields.clock.lastHostTime, -1);
  EXPECT_EQ(fields.physics.warmup, 2);
  EXPECT_EQ(fields.smoothed.warmup, 2);
  EXPECT_EQ(fields.motion.warmup, 2);
  for (const Vec4& t : read_back(fields.motion.newest()).texels) ASSERT_EQ(t, (Vec4{0, 0, 0, 0}));
  frame(0.5f);
  // The rebuild restarts the two cold frames, so this frame writes no physics.
  for (const Vec4& t : read_back(fields.physics.newest()).texels) ASSERT_EQ(t, (Vec4{0, 0, 0, 0}));
}

TEST_F(Physics, FieldsNobodyReadsComeBackColdNotStale) {
  for (int f = 0; f < 6; ++f) frame(0.3f + 0.02f * f);
  ASSERT_GT(max_displacement(), 0.0f);
  const double before = now;
  // All three readers are off for one frame; the next frame must start cold rather than continue
  // from the earlier motion.
  frame(0.5f, {false, false, false});
  EXPECT_GT(now, before) << "the clock still steps";
  frame(0.5f);
  for (const Vec4& t : read_back(fields.physics.newest()).texels) ASSERT_EQ(t, (Vec4{0, 0, 0, 0}));
  for (const Vec4& t : read_back(fields.motion.newest()).texels) ASSERT_EQ(t[1], 0.0f) << "no raw motion on a cold frame";
}

TEST_F(Physics, InertiaPreFilterAveragesTheDisplacementOverASpiral) {
  Grid phys(kW, kH);
  for (int y = 0; y < kH; ++y) {
    for (int x = 0; x < kW; ++x) {
      phys.at(x, y) = {0, 0, 0.05f * std::sin(x * 0.4f), 0.03f * std::cos(y * 0.3f)};
    }
  }
  upload(fields.physics.newest(), phys);
  const float aspYX = 1080.0f / 1920.0f;
  framework::pipeline::inertia_pass(fields.inertia, fields.physics.newest(), programs_.inertia, aspYX, quad_);
  const Grid got = read_back(fields.inertia);
  Grid want(kW, kH);
  for (int y = 0; y < kH; ++y) {
    for (int x = 0; x < kW; ++x) {
      const float u = (x + 0.5f) / kW, v = (y + 0.5f) / kH;
      float dx = 0, dy = 0, weight = 0;
      for (int k = 0; k < 9; ++k) {
        // Reference spiral: tap 0 sits at the centre with weight 2, and taps 1 to 8 sit at radius
        // 0.04 * sqrt(k / 8) with weight 1, each turned 2.39996 rad from the last, so the weights
        // total 10. Horizontal offsets are scaled by aspYX = 0.5625, and every tap is clamped to
        // 0..1.
        const float r = k == 0 ? 0 : 0.04f * std::sqrt(k / 8.0f), a = 2.39996f * k, w = k == 0 ? 2.0f : 1.0f;
        const Vec4 t = phys.sample(std::clamp(u + std::cos(a) * r * aspYX, 0.0f, 1.0f),
                                   std::clamp(v + std::sin(a) * r, 0.0f, 1.0f));
        dx += t[2] * w;
        dy += t[3] * w;
        weight += w;
      }
      want.at(x, y) = {dx / weight, dy / weight, 0, 1};
    }
  }
  EXPECT_TRUE(grids_near(got, want, 1e-3f));
}

}  // namespace
}  // namespace pipeline_test
