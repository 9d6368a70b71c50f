// Each field pass against the processor reference of its formula, on small synthetic pictures.
#include <gtest/gtest.h>

#include "framework/pipeline/fields.h"
#include "framework/pipeline/stabiliser.h"
#include "tests/gl/framework/pipeline/pass_fixture.h"

namespace pipeline_test {
namespace {

using framework::pipeline::create_pair;
using framework::pipeline::create_target;
using framework::pipeline::kField;
using framework::pipeline::kPicture;
using framework::pipeline::PingPong;
using framework::pipeline::RenderTarget;
using framework::pipeline::Size;

// Tolerances against the processor reference: 2e-3 for half-float field targets, and 2.5 steps of
// 1/255 for 8-bit targets.
constexpr float kHalf = 2e-3f;       // half-float fields
constexpr float kByte = 2.5f / 255;  // 8-bit targets

// A 2 x 2 block of the input per field texel: straight grey g at alpha a, premultiplied.
Grid blocks(int fieldW, int fieldH, Vec4 (*straight)(int x, int y)) {
  // The picture is twice the field size each way, because the mask pass halves it again: 8 x 4
  // fields need a 16 x 8 picture.
  Grid g(2 * fieldW, 2 * fieldH);
  for (int y = 0; y < g.height; ++y) {
    for (int x = 0; x < g.width; ++x) {
      // Dividing by 2 gives each field texel a 2 x 2 block of identical input texels.
      const Vec4 s = straight(x / 2, y / 2);
      // A transparent texel keeps its colour: the key must ignore it all the same.
      const float m = s[3] > 0 ? s[3] : 1;
      g.at(x, y) = {s[0] * m, s[1] * m, s[2] * m, s[3]};
    }
  }
  return g;
}

// Column x sets the grey (luma) around the key, row y the alpha; the last row is transparent
// but coloured.
Vec4 key_pattern(int x, int y) {
  // The greys straddle the key of 0.12 used by the luma tests: 0.08 falls outside, 0.12 lands half
  // way and 0.16 falls inside.
  static const float greys[8] = {0.0f, 0.05f, 0.08f, 0.10f, 0.12f, 0.14f, 0.16f, 0.6f};
  // An alpha of 1e-3 must still count as present, while an alpha of 0 must not.
  static const float alphas[4] = {1.0f, 0.5f, 1e-3f, 0.0f};
  const float g = greys[x % 8];
  return {g, g, g, alphas[y % 4]};
}

struct FieldPass : PassTest {
  RenderTarget field;
  GLuint input = 0;

  void TearDown() override {
    framework::pipeline::free_target(field);
    glDeleteTextures(1, &input);
    PassTest::TearDown();
  }
  // Each call rebuilds the input texture from the picture and renders the mask into field at half
  // the picture's size.
  Grid run_mask(const Grid& picture, int mode, float key) {
    glDeleteTextures(1, &input);
    input = make_texture(picture);
    EXPECT_TRUE(create_target(field, picture.width / 2, picture.height / 2, kField));
    framework::pipeline::mask_pass(field, programs_.mask, input, 1, 1, {field.width, field.height},
                                   static_cast<float>(mode), key, quad_);
    return read_back(field);
  }
};

TEST_F(FieldPass, MaskInItsThreeModes) {
  const Grid picture = blocks(8, 4, key_pattern);
  for (int mode = 0; mode < 3; ++mode) {
    // Each of modes 0 to 2 is checked against mask_reference with the key at 0.12. Mode 2 is the
    // full frame tested further down.
    const Grid got = run_mask(picture, mode, 0.12f);
    EXPECT_TRUE(grids_near(got, mask_reference(picture, 8, 4, mode, 0.12f), kHalf)) << "mode " << mode;
  }
}

TEST_F(FieldPass, LumaKeyEdgesAndTransparentPixels) {
  // Field column x reads key_pattern's grey index, and row y its alpha index.
  const Grid got = run_mask(blocks(8, 4, key_pattern), 1, 0.12f);
  EXPECT_NEAR(got.at(2, 0)[0], 0.0f, 1e-4) << "luma 0.08 is outside";
  EXPECT_NEAR(got.at(4, 0)[0], 0.5f, kHalf) << "luma 0.12 is half way";
  EXPECT_NEAR(got.at(6, 0)[0], 1.0f, 1e-4) << "luma 0.16 is inside";
  EXPECT_NEAR(got.at(7, 3)[0], 0.0f, 1e-4) << "a transparent pixel is outside";
  EXPECT_NEAR(got.at(7, 2)[0], 1.0f, 1e-4) << "alpha 1e-3 still counts as present";

  // With the key at 0, black sits on the edge; a transparent pixel still counts for nothing.
  const Grid at0 = run_mask(blocks(8, 4, key_pattern), 1, 0.0f);
  // With the key at 0, column 0's luma of 0 lands exactly half way.
  EXPECT_NEAR(at0.at(0, 0)[0], 0.5f, kHalf);
  EXPECT_NEAR(at0.at(7, 3)[0], 0.0f, 1e-4);
}

TEST_F(FieldPass, BothBlurKernelsAndTheUntouchedChannels) {
  const Grid picture = disc(96, 64, 0.4f, 0.5f, 0.3f, {0.5f, 0.4f, 0.3f, 1});
  const Grid mask = run_mask(picture, 0, 0.12f);
  RenderTarget scratch;
  ASSERT_TRUE(create_target(scratch, field.width, field.height, kField));
  // scratch serves as the intermediate between the two blur passes, and the result is left in
  // field, which is read back.
  framework::pipeline::blur_passes(field, scratch, programs_.blur, quad_);
  EXPECT_TRUE(grids_near(read_back(field), blur_reference(mask), kHalf));
  framework::pipeline::free_target(scratch);
}

TEST_F(FieldPass, FullFrameIsOneEverywhereBlursIncluded) {
  run_mask(blocks(8, 4, key_pattern), 2, 0.12f);
  RenderTarget scratch;
  ASSERT_TRUE(create_target(scratch, field.width, field.height, kField));
  framework::pipeline::blur_passes(field, scratch, programs_.blur, quad_);
  const Grid got = read_back(field);
  for (const Vec4& t : got.texels) {
    // Channel 0 must stay exactly 1, while the other two only need to stay near 1 after blurring.
    EXPECT_EQ(t[0], 1.0f);
    EXPECT_NEAR(t[1], 1.0f, 1e-3);
    EXPECT_NEAR(t[2], 1.0f, 1e-3);
  }
  framework::pipeline::free_target(scratch);
}

// Previous and current field texels chosen around the smoothing thresholds.
Grid smoothing_frame(bool current) {
  // The change from previous to current in each column. Per this test, a change of 0.02 is blended
  // and one of 0.35 is taken whole.
  static const float steps[6] = {0.0f, 0.02f, 0.06f, 0.2f, 0.35f, 0.8f};
  Grid g(6, 2);
  for (int x = 0; x < 6; ++x) {
    for (int y = 0; y < 2; ++y) {
      const float base = 0.1f + 0.05f * y;
      const float v = current ? base + steps[x] : base;
      // Every channel is derived from v, so each carries a different value.
      g.at(x, y) = {v, v * 0.5f, 1 - v, v};
    }
  }
  return g;
}

TEST_F(FieldPass, SmoothingBlendsSmallChangesTakesLargeOnesAndRunsColdTwiceAfterCreation) {
  PingPong smoothed;
  ASSERT_TRUE(create_pair(smoothed, 6, 2, kField, false));
  ASSERT_TRUE(create_target(field, 6, 2, kField));
  const Grid previous = smoothing_frame(false), current = smoothing_frame(true);
  upload(field, current);
  // amin is the share of a small change that is kept: 0.1 here, so 0.1 + 0.02 * 0.1 = 0.102.
  const float amin = 1 - 0.9f;  // Edge_Smooth 1 at 60 fps
  for (int frame = 0; frame < 3; ++frame) {
    // The previous frame is re-uploaded into the current slot each time, so every frame sees the
    // same history.
    upload(smoothed.targets[smoothed.index], previous);
    // Frames 0 and 1 are the two cold frames after creation; only frame 2 blends.
    const bool warm = frame >= 2;
    framework::pipeline::smoothing_pass(smoothed, field, programs_.smoothing, amin, quad_);
    const Grid got = read_back(smoothed.newest());
    EXPECT_TRUE(grids_near(got, smoothing_reference(current, previous, amin, warm), kHalf)) << "frame " << frame;
    if (warm) {
      EXPECT_NEAR(got.at(1, 0)[0], 0.1f + 0.02f * amin, kHalf) << "a small change keeps 0.9 of the old value";
      // A change of 0.35 is taken whole: 0.1 + 0.35 = 0.45.
      EXPECT_NEAR(got.at(4, 0)[0], 0.45f, kHalf) << "a change of 0.35 is taken at once";
    }
  }
  framework::pipeline::free_pair(smoothed);
}

TEST_F(FieldPass, MotionThresholdsTrailsAndColdFrames) {
  // Four field texels: the previous luma (b) and trail (r) against this frame's picture.
  Grid previous(4, 2, {0, 0, 0.3f, 1});
  // Texel (0, 0) carries an old trail of 0.9 in r, while every other texel is still, with a luma
  // of 0.3.
  previous.at(0, 0) = {0.9f, 0, 0.3f, 1};  // an old trail next to still texels
  const Grid picture = disc(8, 4, 0.75f, 0.5f, 0.3f, {0.9f, 0.9f, 0.9f, 1});
  input = make_texture(picture);
  for (float sens : {0.0f, 1.0f}) {
    for (int frame = 0; frame < 3; ++frame) {
      PingPong motion;
      ASSERT_TRUE(create_pair(motion, 4, 2, kField, true));
      // A warmup of 2, 1 and then 0 plays the first, second and third frames after creation; only
      // 0 is warm.
      motion.warmup = 2 - frame;
      upload(motion.newest(), previous);
      framework::pipeline::motion_pass(motion, programs_.motion, input, 1, 1, sens, 0.9f, quad_);
      const bool warm = frame >= 2;
      EXPECT_TRUE(grids_near(read_back(motion.newest()), motion_reference(picture, previous, sens, 0.9f, warm), kHalf))
          << "sens " << sens << " frame " << frame;
      framework::pipeline::free_pair(motion);
    }
  }
}

TEST_F(FieldPass, StabiliserSmoothsAlphaAfterTwoColdFramesAndRevealFindsTheMovingDisc) {
  framework::pipeline::Stabiliser stab;
  const Vec4 body{0.6f, 0.5f, 0.4f, 1};
  framework::pipeline::StabiliserInputs in;
  in.hardwareWidth = 32;
  in.hardwareHeight = 24;
  in.scaled = {32, 24};
  in.reveal = true;
  in.amin = 0.1f;
  // Threshold 0.14 - 0.11 * 0.6 = 0.074.
  in.threshold = 0.14f - 0.11f * 0.6f;
  in.decay = 0.9f;
  Grid previous(32, 24), trail(32, 24);
  for (int frame = 0; frame < 5; ++frame) {
    // The disc moves right; its alpha softens on the last frames.
    Vec4 colour = body;
    // From frame 3 on, the colour darkens and the alpha drops to 0.5.
    if (frame >= 3) colour = {0.3f, 0.25f, 0.2f, 0.5f};
    // The third argument grows by 0.08 each frame, from 0.3 to 0.62, moving the disc right.
    const Grid picture = disc(32, 24, 0.3f + 0.08f * frame, 0.5f, 0.25f, colour);
    in.hostTexture = make_texture(picture, GL_RGBA8);
    const bool warm = frame >= 2;
    const GLuint source = framework::pipeline::run_stabiliser(stab, programs_, in, quad_);
    // run_stabiliser answers the texture of its newest stabilised target.
    EXPECT_EQ(source, stab.input.newest().texture);
    const Grid stabilised = read_back(stab.input.newest());
    EXPECT_TRUE(grids_near(stabilised, stabiliser_reference(picture, previous, in.amin, warm), kByte))
        << "frame " << frame;
    const Grid reveal = read_back(stab.reveal.newest());
    EXPECT_TRUE(grids_near(reveal, reveal_reference(stabilised, previous, trail, in.threshold, in.decay, warm), kByte))
        << "frame " << frame;
    if (frame == 2) {
      EXPECT_GT(reveal.at(20, 12)[1], 0.9f) << "raw motion at the leading edge of the disc";
    }
    // This frame's outputs become the previous and trail references for the next frame's reference
    // formulas.
    previous = stabilised;
    trail = reveal;
    // Each frame's host texture is deleted after use, because the next frame makes a new one.
    glDeleteTextures(1, &in.hostTexture);
  }
  framework::pipeline::free_stabiliser(stab);
}

TEST_F(FieldPass, StabilisationSizeIsTheHardwareAreaLimitedByTheScaledOutput) {
  EXPECT_EQ(framework::pipeline::stabilisation_size(1920, 1088, 1.0f, {1920, 1080}), (Size{1920, 1088}));
  // Hardware 7680 x 4320 at scale 0.5 with a 3840 x 2160 output gives 3840 x 2160.
  EXPECT_EQ(framework::pipeline::stabilisation_size(7680, 4320, 0.5f, {3840, 2160}), (Size{3840, 2160}));
  // A zero hardware size still gives at least 1 x 1.
  EXPECT_EQ(framework::pipeline::stabilisation_size(0, 0, 1.0f, {16, 16}), (Size{1, 1}));
}

}  // namespace
}  // namespace pipeline_test
