// The main program's wrapper: the generic inertial sway of fxUV and the motion reveal, with an
// input that fills only half of its hardware texture (maxUV 0.5 across), and the Studio 3D relief.
#include <gtest/gtest.h>

#include <cmath>

#include "tests/support/expect_vec4.h"
#include "tests/support/gl_test.h"
#include "tests/support/reference.h"

namespace shaderlib_test {
namespace {

constexpr float kMaxU = 0.5f;

class WrapperTest : public tv_test::GLTest {};

TEST_F(WrapperTest, InertiaSwaysFxUVButNotFxUV0) {
  LibraryProgram program("vec4 evaluate(vec4 a, vec4 b, vec4 c, vec4 d) { return vec4(fxUV, fxUV0); }");
  ASSERT_EQ(program.error(), "");
  program.set("maxUV", kMaxU, 1.0f);
  struct Row {
    const char* what;
    float inertia, pre;
    float springX, springY;      // physField.ba, averaged over nine taps
    float filteredX, filteredY;  // inertiaField.rg, used as is
    float shiftX, shiftY;        // expected displacement in uv, before maxUV and Inertia
  };
  const float soft = shaderlib_test::ref::smoothstep(0.0015f, 0.005f, 0.003f);
  const Row rows[] = {
      {"no inertia", 0, 0, 0.01f, 0, 0, 0, 0, 0},
      {"spring", 1, 0, 0.01f, 0, 0, 0, 0.01f, 0},
      {"long spring limited to 0.02", 2, 0, 0.03f, 0.04f, 0, 0, 0.012f, 0.016f},
      {"tiny spring ignored", 1, 0, 0.001f, 0, 0, 0, 0, 0},
      {"small spring faded in", 1, 0, 0.003f, 0, 0, 0, 0.003f * soft, 0},
      {"pre-filtered field", 1, 1, 0, 0, 0, 0.01f, 0, 0.01f},
  };
  const std::vector<Inputs> pixels(2);
  for (const Row& row : rows) {
    Texture spring(1, 1, {{0, 0, row.springX, row.springY}}, true);
    Texture filtered(1, 1, {{row.filteredX, row.filteredY, 0, 0}}, true);
    program.bind("physField", spring);
    program.bind("inertiaField", filtered);
    program.set("Inertia", row.inertia);
    program.set("fxInertiaPre", row.pre);
    std::vector<Vec4> want;
    for (int k = 0; k < 2; ++k) {
      const float iu = (k + 0.5f) / 2 * kMaxU, iv = 0.5f;
      want.push_back({iu - row.shiftX * row.inertia * kMaxU, iv - row.shiftY * row.inertia, iu, iv});
    }
    expect_near(program.run(pixels), want, kTolerance, row.what);
  }
}

TEST_F(WrapperTest, MotionRevealShowsTheInputWhereNothingMoves) {
  LibraryProgram program("vec4 evaluate(vec4 a, vec4 b, vec4 c, vec4 d) { return vec4(0.0, 1.0, 0.0, 1.0); }");
  ASSERT_EQ(program.error(), "");
  program.set("maxUV", kMaxU, 1.0f);
  // The image (red) fills the left half of the hardware texture, as does the reveal field that is
  // drawn over the hardware area: motion in the image's right half only.
  Texture input(4, 1, {{1, 0, 0, 1}, {1, 0, 0, 1}, {0, 0, 1, 1}, {0, 0, 1, 1}}, false);
  Texture reveal(4, 1, {{0, 0, 0, 1}, {1, 0, 0, 1}, {0, 0, 0, 1}, {0, 0, 0, 1}}, false);
  program.bind("inputTexture", input);
  program.bind("revealField", reveal);
  const std::vector<Inputs> pixels(4);  // image u 0.125, 0.375, 0.625, 0.875
  const Vec4 red{1, 0, 0, 1}, green{0, 1, 0, 1}, half{0.5f, 0.5f, 0, 1};
  struct Row {
    float mode, motion;
    std::vector<Vec4> want;
  };
  const Row rows[] = {
      {0, 1, {green, green, green, green}},  // reveal off
      {1, 0, {green, green, green, green}},  // Motion 0: off as well
      {1, 1, {red, red, green, green}},
      {1, 0.5f, {half, half, green, green}},
  };
  for (const Row& row : rows) {
    program.set("Motion_Mode", row.mode);
    program.set("Motion", row.motion);
    expect_near(program.run(pixels), row.want, kTolerance,
                "Motion_Mode " + std::to_string(row.mode) + ", Motion " + std::to_string(row.motion));
  }
}

// Studio 3D on a person field that slopes across the picture: the key light comes from the upper
// left, so a body rising to the right faces it and comes out brighter than one rising to the left.
// Saturated, translucent and transparent colours all leave as valid premultiplied colour.
TEST_F(WrapperTest, Studio3DLightsTheSideFacingTheKeyAndStaysValid) {
  LibraryProgram program("vec4 evaluate(vec4 a, vec4 b, vec4 c, vec4 d) { return a; }");
  ASSERT_EQ(program.error(), "");
  program.set("maxUV", 1.0f, 1.0f);
  program.set("fieldTexel", 1.0f / 16, 1.0f);
  program.set("Studio_3D", 1.0f);
  Texture still(1, 1, {{0, 0, 0, 0}}, false);
  Texture input(1, 1, {{0.4f, 0.6f, 0.8f, 1}}, false);
  program.bind("physField", still);
  program.bind("inputTexture", input);
  // Opaque grey in the middle, where the slope is whole.
  const std::vector<Vec4> colours = {{1, 1, 0, 1},          {1, 0, 0, 1},          {0, 0, 1, 1},
                                     {1, 1, 1, 1},          {0.5f, 0.5f, 0.5f, 1}, {0.5f, 0.5f, 0.5f, 0.5f},
                                     {0.5f, 0, 0.5f, 0.5f}, {0, 0.3f, 0.3f, 0.3f}, {0, 0, 0, 0}};
  std::vector<Inputs> cases;
  for (const Vec4& c : colours) cases.push_back({c, {}, {}, {}});
  float grey[2] = {};
  for (int rising = 0; rising < 2; ++rising) {
    // Inside the person (r 1), the blurs (g, b) climbing or falling across the picture.
    std::vector<Vec4> texels;
    for (int x = 0; x < 16; ++x) {
      const float b = (rising ? x + 0.5f : 15.5f - x) / 16;
      texels.push_back({1, b, b, 0.5f});
    }
    Texture field(16, 1, texels, true);
    program.bind("maskField", field);
    const std::vector<Vec4> out = program.run(cases);
    for (size_t i = 0; i < out.size(); ++i) {
      const Vec4& c = out[i];
      SCOPED_TRACE(testing::Message() << "colour " << i << (rising ? ", rising" : ", falling") << ": " << c[0] << " "
                                      << c[1] << " " << c[2] << " " << c[3]);
      EXPECT_GE(c[3], 0.0f);
      EXPECT_LE(c[3], 1.0f);
      for (int ch = 0; ch < 3; ++ch) {
        EXPECT_GE(c[ch], 0.0f);
        EXPECT_LE(c[ch], c[3]);
      }
    }
    const Vec4& g = out[4];
    grey[rising] = 0.299f * g[0] + 0.587f * g[1] + 0.114f * g[2];
  }
  EXPECT_GT(grey[1], grey[0] + 0.1f);
}

}  // namespace
}  // namespace shaderlib_test
