// The main program's wrapper: the generic inertial sway of fxUV and the motion reveal, with an
// input that fills only half of its hardware texture (maxUV 0.5 across).
#include <gtest/gtest.h>

#include <cmath>

#include "tests/gl/shaderlib/expect_vec4.h"
#include "tests/gl/shaderlib/reference.h"
#include "tests/gl/support/gl_test.h"

namespace {

using shaderlib_test::expect_near;
using shaderlib_test::Inputs;
using shaderlib_test::LibraryProgram;
using shaderlib_test::Texture;
using shaderlib_test::Vec4;

constexpr float kTolerance = 1e-5f;
constexpr float kMaxU = 0.5f;

class WrapperTest : public tv_test::GLTest {};

TEST_F(WrapperTest, InertiaSwaysFxUVButNotFxUV0) {
  LibraryProgram program("vec4 evaluate(vec4 a, vec4 b, vec4 c, vec4 d) { return vec4(fxUV, fxUV0); }");
  ASSERT_EQ(program.error(), "");
  program.set("maxUV", kMaxU, 1.0f);
  struct Row {
    const char* what;
    float inertia, pre;
    float spring_x, spring_y;      // physField.ba, averaged over nine taps
    float filtered_x, filtered_y;  // inertiaField.rg, used as is
    float shift_x, shift_y;        // expected displacement in uv, before maxUV and Inertia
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
    Texture spring(1, 1, {{0, 0, row.spring_x, row.spring_y}}, true);
    Texture filtered(1, 1, {{row.filtered_x, row.filtered_y, 0, 0}}, true);
    program.bind("physField", spring);
    program.bind("inertiaField", filtered);
    program.set("Inertia", row.inertia);
    program.set("fxInertiaPre", row.pre);
    std::vector<Vec4> want;
    for (int k = 0; k < 2; ++k) {
      const float iu = (k + 0.5f) / 2 * kMaxU, iv = 0.5f;
      want.push_back({iu - row.shift_x * row.inertia * kMaxU, iv - row.shift_y * row.inertia, iu, iv});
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

}  // namespace
