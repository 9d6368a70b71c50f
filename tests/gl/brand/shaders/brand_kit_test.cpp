// The brand kit's GLSL side: text line lookup in the atlas, the screen-anchored logo for every
// placement (and its width limit), and the "With Text" logo beside a line.
#include <gtest/gtest.h>

#include <algorithm>

#include "brand/shaders/brand_shaders.h"
#include "tests/support/expect_vec4.h"
#include "tests/support/gl_test.h"

namespace brand_test {
namespace {

using shaderlib_test::expect_near;
using shaderlib_test::Inputs;
using shaderlib_test::kTolerance;
using shaderlib_test::LibraryProgram;
using shaderlib_test::Texture;
using shaderlib_test::Vec4;

constexpr float kWidth = 640, kHeight = 360, kAspect = kWidth / kHeight;

// The kit after the common library, without its screen step: the tests call the kit themselves,
// and the step would lay the screen logo over their results again.
const framework::ProgramExtension kKit{brand::brand_kit(), "", ""};

class BrandKitTest : public tv_test::GLTest {};

TEST_F(BrandKitTest, TextLinesReadTheirAtlasRow) {
  // A 2 x 2 atlas; line 0 spans it all, its bottom at v = 1, so q.y = 0 reads the top texel row.
  Texture atlas(2, 2, {{0.1f, 0, 0, 0}, {0.2f, 0, 0, 0}, {0.3f, 0, 0, 0}, {0.4f, 0, 0, 0}}, false);
  LibraryProgram program(
      "vec4 evaluate(vec4 a, vec4 b, vec4 c, vec4 d) { return vec4(brandInk(int(a.x), a.yz), brandW(int(a.x)), 0.0, "
      "0.0); }",
      kKit);
  ASSERT_EQ(program.error(), "");
  program.bind("brandTex", atlas);
  program.set("brandRow[0]", 1.0f, 0.0f, 1.0f, 2.0f);
  const std::vector<Inputs> cases = {
      {{0, 1.5f, 0.75f, 0}},  // right half, upper: texel (1, 0)
      {{0, 0.5f, 0.25f, 0}},  // left half, lower: texel (0, 1)
      {{0, 2.5f, 0.5f, 0}},   // beyond the line's width
      {{0, -0.1f, 0.5f, 0}},  // before it
      {{0, 1.0f, 1.5f, 0}},   // above it
      {{1, 1.0f, 0.5f, 0}},   // no such line
      {{-1, 1.0f, 0.5f, 0}},
  };
  program.set_int("brandLines", 1);
  expect_near(program.run(cases),
              {{0.2f, 2, 0, 0}, {0.3f, 2, 0, 0}, {0, 2, 0, 0}, {0, 2, 0, 0}, {0, 2, 0, 0}, {0, 0, 0, 0}, {0, 0, 0, 0}},
              kTolerance, "one line");
  // With no lines (Face supplies none) every lookup is empty.
  program.set_int("brandLines", 0);
  expect_near(program.run({cases[0], cases[1]}), {{0, 0, 0, 0}, {0, 0, 0, 0}}, kTolerance, "no lines");
}

class BrandLogoTest : public tv_test::GLTest {
 protected:
  void SetUp() override {
    tv_test::GLTest::SetUp();
    logo_ = std::make_unique<Texture>(1, 1, std::vector<Vec4>{kLogo}, false);
  }

  static constexpr Vec4 kLogo{0.8f, 0.2f, 0.1f, 1.0f};
  std::unique_ptr<Texture> logo_;
};

TEST_F(BrandLogoTest, ScreenLogoSitsInItsCorner) {
  LibraryProgram program("vec4 evaluate(vec4 a, vec4 b, vec4 c, vec4 d) { return brandScreen(a, b.xy); }", kKit);
  ASSERT_EQ(program.error(), "");
  program.bind("brandLogo", *logo_);
  program.set("resolution", kWidth, kHeight);
  program.set("brandLogoPos", 0, 0, 1, 1);

  // Logo boxes of a 2 : 1 logo at size 1: 0.16 tall, 0.32 wide, 0.045 from the edges (P space).
  const float h = 0.16f, w = 0.32f, m = 0.045f;
  const float corners[5][2] = {
      {m, 1 - m - h}, {kAspect - m - w, 1 - m - h}, {m, m}, {kAspect - m - w, m}, {(kAspect - w) / 2, (1 - h) / 2}};
  const Vec4 under{0, 0, 0.5f, 0.5f};
  std::vector<Inputs> probes;  // the centre of each box
  for (const auto& corner : corners)
    probes.push_back({under, {(corner[0] + w / 2) / kAspect, corner[1] + h / 2, 0, 0}});

  const float opacity = 0.5f;
  Vec4 shown;
  for (int c = 0; c < 4; ++c) shown[c] = kLogo[c] * opacity + under[c] * (1 - kLogo[3] * opacity);
  for (int place = 0; place <= 6; ++place) {
    program.set("brandLogoInfo", 1, 2, static_cast<float>(place), opacity);
    std::vector<Vec4> want;
    for (int box = 0; box < 5; ++box) want.push_back(box + 2 == place ? shown : under);
    expect_near(program.run(probes), want, kTolerance, "Logo_Place " + std::to_string(place));
  }
  // No logo loaded: nothing, whatever the placement.
  program.set("brandLogoInfo", 0, 2, 2, 1);
  expect_near(program.run({probes[0]}), {under}, kTolerance, "no logo");
}

TEST_F(BrandLogoTest, VeryWideScreenLogoKeepsToTheFrame) {
  LibraryProgram program("vec4 evaluate(vec4 a, vec4 b, vec4 c, vec4 d) { return brandScreen(a, b.xy); }", kKit);
  ASSERT_EQ(program.error(), "");
  program.bind("brandLogo", *logo_);
  program.set("resolution", kWidth, kHeight);
  program.set("brandLogoPos", 0, 0, 1, 1);
  program.set("brandLogoInfo", 1, 20, 6, 1);  // 20 : 1, centred
  // Width limited to 92 % of the frame, the height shrinks with it.
  const float w = 0.92f * kAspect, h = w / 20;
  const Vec4 under{0, 0, 0, 0};
  const std::vector<Inputs> probes = {
      {under, {0.5f, 0.5f, 0, 0}},
      {under, {(kAspect / 2 - w / 2 + 0.01f) / kAspect, 0.5f, 0, 0}},  // just inside the left end
      {under, {(kAspect / 2 - w / 2 - 0.01f) / kAspect, 0.5f, 0, 0}},  // just outside
      {under, {0.5f, 0.5f + h / 2 + 0.01f, 0, 0}},                     // above the reduced height
  };
  expect_near(program.run(probes), {kLogo, kLogo, under, under}, kTolerance, "wide logo");
}

TEST_F(BrandLogoTest, WithTextLogoStandsBeforeTheLine) {
  LibraryProgram program("vec4 evaluate(vec4 a, vec4 b, vec4 c, vec4 d) { return brandLogoBeside(a.xy, b.xy, b.z); }",
                         kKit);
  ASSERT_EQ(program.error(), "");
  program.bind("brandLogo", *logo_);
  program.set("resolution", kWidth, kHeight);
  program.set("brandLogoPos", 0, 0, 1, 1);
  // A line of height 0.1 starting at (1, 0.5): the 1.25 times taller logo ends 0.35 heights before it.
  const float h = 0.1f, lh = 1.25f * h, asp = 2;
  const float left = 1 - (lh * asp + 0.35f * h), bottom = 0.5f + (h - lh) / 2;
  const Vec4 line{1, 0.5f, h, 0};
  const std::vector<Inputs> probes = {
      {{left + lh * asp / 2, bottom + lh / 2, 0, 0}, line},  // centre of the logo box
      {{1 - 0.3f * h, 0.55f, 0, 0}, line},                   // in the gap before the text
  };
  const Vec4 none{0, 0, 0, 0};
  for (int place = 0; place <= 6; ++place) {
    program.set("brandLogoInfo", 1, asp, static_cast<float>(place), 1);
    expect_near(program.run(probes), {place == 1 ? kLogo : none, none}, kTolerance,
                "Logo_Place " + std::to_string(place));
  }
}

}  // namespace
}  // namespace brand_test
