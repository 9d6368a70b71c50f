// Coordinate helpers: aspect, pixel size and the uv / P conversions for several pass sizes,
// including a zero height; and the rotation matrix.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>

#include "tests/support/expect_vec4.h"
#include "tests/support/gl_test.h"

namespace shaderlib_test {
namespace {

class SpaceTest : public tv_test::GLTest {};

// The forward program reports ASPECT(), PX() and toP(a.xy), and the back program reports
// toUV(a.xy) and the round trip toUV(toP(a.xy)). At 640 x 360, the forward program turns (0.25,
// 0.75) into aspect 1.778, px 1/360 and P (0.444, 0.75).
TEST_F(SpaceTest, AspectPixelAndConversionsFollowResolution) {
  LibraryProgram forward("vec4 evaluate(vec4 a, vec4 b, vec4 c, vec4 d) { return vec4(ASPECT(), PX(), toP(a.xy)); }");
  LibraryProgram back("vec4 evaluate(vec4 a, vec4 b, vec4 c, vec4 d) { return vec4(toUV(a.xy), toUV(toP(a.xy))); }");
  ASSERT_EQ(forward.error(), "");
  ASSERT_EQ(back.error(), "");
  // Points outside 0..1, such as (-0.5, 1.5), are expected to convert linearly with no clamping.
  const std::vector<Inputs> cases = {{{0, 0, 0, 0}}, {{1, 1, 0, 0}}, {{0.25f, 0.75f, 0, 0}}, {{-0.5f, 1.5f, 0, 0}}};
  struct Size {
    float width, height;
  };
  // A zero height divides by 1 instead.
  for (Size size : {Size{640, 360}, Size{360, 640}, Size{1, 1}, Size{640, 0}, Size{0, 0}}) {
    // At 640 x 0 this gives aspect 640 and px 1, and at 0 x 0 it gives aspect 0 with px 1.
    const float aspect = size.width / std::max(size.height, 1.0f);
    const float px = 1.0f / std::max(size.height, 1.0f);
    const std::string what = "resolution " + std::to_string(size.width) + " x " + std::to_string(size.height);
    std::vector<Vec4> want_forward, want_back;
    for (const Inputs& in : cases) {
      const float x = in.a[0], y = in.a[1];
      want_forward.push_back({aspect, px, x * aspect, y});
      // toUV divides x by the aspect and leaves y alone, so the round trip should give back (x,
      // y); the 0 branch is never compared, because of the check below.
      want_back.push_back({aspect > 0 ? x / aspect : 0, y, x, y});
    }
    forward.set("resolution", size.width, size.height);
    expect_near(forward.run(cases), want_forward, kTolerance, what);
    // toUV divides by the aspect, which a zero-width pass does not have.
    if (aspect > 0) {
      back.set("resolution", size.width, size.height);
      expect_near(back.run(cases), want_back, kTolerance, what);
    }
  }
}

TEST_F(SpaceTest, Rot2TurnsCounterClockwise) {
  LibraryProgram columns(
      "vec4 evaluate(vec4 a, vec4 b, vec4 c, vec4 d) { mat2 m = rot2(a.x); return vec4(m[0], m[1]); }");
  LibraryProgram applied("vec4 evaluate(vec4 a, vec4 b, vec4 c, vec4 d) { return vec4(rot2(a.x) * a.yz, 0.0, 0.0); }");
  ASSERT_EQ(columns.error(), "");
  ASSERT_EQ(applied.error(), "");
  std::vector<Inputs> cases;
  std::vector<Vec4> want_columns, want_applied;
  const float quarter = 1.57079632679f;
  // The angles include a negative quarter turn and 10 radians, more than one full turn.
  for (float angle : {0.0f, quarter, 2 * quarter, -0.5f * quarter, 1.0f, 10.0f}) {
    const float c = std::cos(angle), s = std::sin(angle);
    const float vx = 0.6f, vy = -0.8f;
    cases.push_back({{angle, vx, vy, 0}});
    // A GLSL mat2 index gives a column, so the columns (c, s) and (-s, c) make m * v a
    // counter-clockwise turn. At a quarter turn, (0.6, -0.8) becomes (0.8, 0.6).
    want_columns.push_back({c, s, -s, c});
    want_applied.push_back({vx * c - vy * s, vx * s + vy * c, 0, 0});
  }
  expect_near(columns.run(cases), want_columns, kTolerance, "rot2 columns");
  expect_near(applied.run(cases), want_applied, kTolerance, "rot2(a) * v");
}

}  // namespace
}  // namespace shaderlib_test
