// The person-field light model: the early returns of vol3D and rimTube3 (checked on a field of
// NaN, so any use of a sample would show), the flat-field normalisation that keeps a colour's
// look when there is no shape to light, and the tube's profile on a flat field.
#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <memory>

#include "tests/support/expect_vec4.h"
#include "tests/support/gl_test.h"
#include "tests/support/reference.h"

namespace shaderlib_test {
namespace {

// A 4 x 4 person field holding one value everywhere.
Texture flat_field(const Vec4& value) { return Texture(4, 4, std::vector<Vec4>(16, value), true); }

class ShadingTest : public tv_test::GLTest {
 protected:
  void SetUp() override {
    tv_test::GLTest::SetUp();
    // vol3D(a.rgb, uv, a.w) in rgb, rimTube3 with width b.x in a; both at the centre.
    program_ = std::make_unique<LibraryProgram>(
        "vec4 evaluate(vec4 a, vec4 b, vec4 c, vec4 d) {\n"
        "    return vec4(vol3D(a.rgb, vec2(0.5), a.w),\n"
        "                rimTube3(vec2(0.5), b.x, vec3(1.0), vec3(1.0), vec3(1.0), 0.5, 0.0, 0.0).a);\n"
        "}");
    ASSERT_EQ(program_->error(), "");
    program_->set("fieldTexel", 0.25f, 0.25f);
  }

  std::unique_ptr<LibraryProgram> program_;
};

TEST_F(ShadingTest, EarlyReturnsDoNotTouchTheField) {
  const float nan = std::numeric_limits<float>::quiet_NaN();
  Texture field = flat_field({nan, nan, nan, nan});
  program_->bind("maskField", field);
  // amt and width at or below 0.001 return the colour unchanged and a transparent tube.
  expect_near(program_->run({{{0.2f, 0.5f, 0.9f, 0}, {0, 0, 0, 0}}, {{0.7f, 0.1f, 0.3f, 0.001f}, {0.001f, 0, 0, 0}}}),
              {{0.2f, 0.5f, 0.9f, 0}, {0.7f, 0.1f, 0.3f, 0}}, kTolerance, "early returns on a NaN field");
}

TEST_F(ShadingTest, FlatFieldKeepsTheColourUpToOcclusion) {
  const Vec4 col{0.2f, 0.5f, 0.9f, 0};
  struct Row {
    Vec4 field;
    float amt;
    float scale;  // expected colour = col * scale
  };
  // b above 0.98: no occlusion, the colour stays; b of 0.3: occlusion 0.55 + 0.45 * smoothstep(0, 0.6, 0.3).
  const float ao = 0.55f + 0.45f * shaderlib_test::ref::smoothstep(0.0f, 0.6f, 0.3f);
  const Row rows[] = {{{1, 0, 1, 0.5f}, 1.0f, 1.0f},
                      {{1, 0, 0.3f, 0.5f}, 1.0f, ao},
                      {{1, 0, 0.3f, 0.5f}, 0.5f, 1.0f + 0.5f * (ao - 1.0f)},
                      {{0, 0, 0.3f, 0.5f}, 1.0f, 1.0f}};  // outside the person nothing is lit
  for (const Row& row : rows) {
    Texture field = flat_field(row.field);
    program_->bind("maskField", field);
    const auto got = program_->run({{{col[0], col[1], col[2], row.amt}}});
    expect_near({{got[0][0], got[0][1], got[0][2], 0}},
                {{col[0] * row.scale, col[1] * row.scale, col[2] * row.scale, 0}}, kTolerance, "vol3D on a flat field");
  }
}

TEST_F(ShadingTest, RimTubeOnAFlatField) {
  LibraryProgram tube(
      "vec4 evaluate(vec4 a, vec4 b, vec4 c, vec4 d) { return rimTube3(vec2(0.5), a.x, b.rgb, c.rgb, d.rgb, a.w, a.y, "
      "a.z); }");
  ASSERT_EQ(tube.error(), "");
  tube.set("fieldTexel", 0.25f, 0.25f);
  const Inputs in{{0.5f, 0, 0, 0.5f}, {0.2f, 0, 0, 0}, {0, 0.4f, 1, 0}, {1, 1, 1, 0}};  // width, inset, lumpy, gloss

  // The wide blur far from the tube's level (0.5 with inset 0): no tube.
  Texture away = flat_field({1, 1, 0, 0});
  tube.bind("maskField", away);
  expect_near(tube.run({in}), {{0, 0, 0, 0}}, kTolerance, "tube away from its level");

  // Exactly on its level and flat: the normal faces the viewer, full coverage.
  Texture on = flat_field({1, 1, 0.5f, 0});
  tube.bind("maskField", on);
  const double lx = -0.4, ly = 0.6, lz = 0.7, length = std::sqrt(lx * lx + ly * ly + lz * lz);
  const float df = static_cast<float>(lz / length);
  const float sp = static_cast<float>(std::pow(lz / length, 20.0 + 60.0 * in.a[3]));
  Vec4 want{0, 0, 0, 1};
  for (int c = 0; c < 3; ++c) {
    want[c] = (in.b[c] + (in.c[c] - in.b[c]) * df) * (0.45f + 0.7f * df) + in.d[c] * sp * (0.4f + in.a[3]);
  }
  expect_near(tube.run({in}), {want}, kTolerance, "tube on its level");
}

TEST_F(ShadingTest, TransparentColoursLightAsBlack) {
  // No division by a zero alpha: vol3DPM and make3DPM stay finite and add no colour of their own.
  Texture field = flat_field({1, 0, 1, 0.5f});
  Texture input(1, 1, {{0, 0, 0, 0}}, false);
  LibraryProgram program(
      "vec4 evaluate(vec4 a, vec4 b, vec4 c, vec4 d) {\n"
      "    return a.x < 0.5 ? vol3DPM(vec4(0.3, 0.3, 0.3, 0.0), vec2(0.5), 1.0)\n"
      "                     : make3DPM(vec4(0.3, 0.3, 0.3, 0.0), vec2(0.5), 1.0, 0.0, 0.0);\n"
      "}");
  ASSERT_EQ(program.error(), "");
  program.set("fieldTexel", 0.25f, 0.25f);
  program.bind("maskField", field);
  program.bind("inputTexture", input);
  expect_near(program.run({{{0, 0, 0, 0}}, {{1, 0, 0, 0}}}), {{0, 0, 0, 0}, {0, 0, 0, 0}}, kTolerance,
              "vol3DPM / make3DPM of a transparent colour");
}

}  // namespace
}  // namespace shaderlib_test
