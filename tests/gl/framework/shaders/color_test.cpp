// Premultiplied colour helpers of the library: the final guard, compositing, gradient and
// palette helpers.
#include <gtest/gtest.h>

#include <algorithm>
#include <limits>

#include "tests/support/expect_vec4.h"
#include "tests/support/gl_test.h"

namespace shaderlib_test {
namespace {

// NaN and infinities for the guard cases below, where any of them in a channel yields transparent
// black.
constexpr float kNaN = std::numeric_limits<float>::quiet_NaN();
constexpr float kInf = std::numeric_limits<float>::infinity();

class ColorTest : public tv_test::GLTest {};

TEST_F(ColorTest, SafePMGuardsTheFinalColour) {
  const std::vector<std::pair<Vec4, Vec4>> table = {
      {{0.9f, 0.2f, 0.2f, 0.5f}, {0.5f, 0.2f, 0.2f, 0.5f}},  // rgb limited to alpha
      {{0.1f, 0.2f, 0.3f, 0.4f}, {0.1f, 0.2f, 0.3f, 0.4f}},  // already valid
      {{-0.5f, 2, 0.3f, 1.5f}, {0, 1, 0.3f, 1}},             // clamped to 0..1
      {{0.3f, 0.3f, 0.3f, -1}, {0, 0, 0, 0}},                // negative coverage
      {{kNaN, 0.2f, 0.2f, 0.5f}, {0, 0, 0, 0}},
      {{0.2f, 0.2f, 0.2f, kNaN}, {0, 0, 0, 0}},
      {{0.2f, -kInf, 0.2f, 0.5f}, {0, 0, 0, 0}},
      {{0.2f, 0.2f, 0.2f, kInf}, {0, 0, 0, 0}},
  };
  // Each input goes in as argument a; the snippet ignores b to d.
  std::vector<Inputs> cases;
  std::vector<Vec4> want;
  for (const auto& [in, out] : table) {
    cases.push_back({in});
    want.push_back(out);
  }
  expect_evaluates("vec4 evaluate(vec4 a, vec4 b, vec4 c, vec4 d) { return safePM(a); }", cases, want, kTolerance);
}

// over(a, b) is the premultiplied a + b * (1 - a.a). In the half case, 0.25 + 0.5 * b gives (0.25,
// 0.25, 0.25, 1).
TEST_F(ColorTest, OverAndOutPM) {
  // over(a, b); outPM(a.rgb, a.a)
  expect_evaluates("vec4 evaluate(vec4 a, vec4 b, vec4 c, vec4 d) { return over(a, b); }",
                   {{{0.5f, 0, 0, 1}, {0, 1, 0, 1}},             // opaque top hides
                    {{0, 0, 0, 0}, {0, 0.4f, 0, 0.4f}},          // transparent top passes
                    {{0.25f, 0, 0, 0.5f}, {0, 0.5f, 0.5f, 1}}},  // half
                   {{0.5f, 0, 0, 1}, {0, 0.4f, 0, 0.4f}, {0.25f, 0.25f, 0.25f, 1}}, kTolerance);
  // outPM clamps a straight colour and its coverage to 0..1 and then premultiplies. (2, 0.5, -1)
  // at 0.5 becomes (0.5, 0.25, 0), a coverage of 1.5 counts as 1 and a negative one as 0.
  expect_evaluates("vec4 evaluate(vec4 a, vec4 b, vec4 c, vec4 d) { return outPM(a.rgb, a.a); }",
                   {{{2, 0.5f, -1, 0.5f}}, {{0.2f, 0.4f, 0.6f, 1.5f}}, {{0.2f, 0.4f, 0.6f, -0.3f}}},
                   {{0.5f, 0.25f, 0, 0.5f}, {0.2f, 0.4f, 0.6f, 1}, {0, 0, 0, 0}}, kTolerance);
}

// Expected colours are straight. In the both-partial case alpha = 0.3 + 0.5 * 0.7 = 0.65, and the
// premultiplied sum (0.3, 0, 0.35) is divided by it. At zero alpha nothing is divided and the
// colour stays.
TEST_F(ColorTest, HudOverKeepsSoftEdgesOverTransparency) {
  // col = a.rgb, alpha = a.a, hud = b; result (col, alpha).
  expect_evaluates(
      "vec4 evaluate(vec4 a, vec4 b, vec4 c, vec4 d) {\n"
      "    vec3 col = a.rgb;\n"
      "    float alpha = a.a;\n"
      "    hudOver(col, alpha, b);\n"
      "    return vec4(col, alpha);\n"
      "}",
      {
          {{1, 0, 0, 0}, {0, 0.25f, 0, 0.25f}},   // faint overlay on nothing keeps its full colour
          {{1, 0, 0, 1}, {0, 0.5f, 0, 0.5f}},     // half over opaque
          {{0.2f, 0.4f, 0.6f, 0}, {0, 0, 0, 0}},  // nothing on nothing: colour left alone
          {{0, 0, 1, 0.5f}, {0.3f, 0, 0, 0.3f}},  // both partial
      },
      {{0, 1, 0, 0.25f}, {0.5f, 0.5f, 0, 1}, {0.2f, 0.4f, 0.6f, 0}, {0.3f / 0.65f, 0, 0.35f / 0.65f, 0.65f}},
      kTolerance);
}

TEST_F(ColorTest, Grad4RunsThroughFourStops) {
  // Stops red, green, blue, white.
  const float stops[4][3] = {{1, 0, 0}, {0, 1, 0}, {0, 0, 1}, {1, 1, 1}};
  std::vector<Inputs> cases;
  std::vector<Vec4> want;
  for (float t : {-3.0f, 0.0f, 1.0f / 6.0f, 0.5f, 2.0f / 3.0f, 0.9f, 1.0f, 5.0f}) {
    // t is clamped to 0..1 and spread over three segments. t = 0.9 gives s = 2.7, segment 2 and f
    // = 0.7, so blue to white reads (0.7, 0.7, 1).
    const float s = std::clamp(t, 0.0f, 1.0f) * 3.0f;
    // s = 3 stays in segment 2 with f = 1, so from + 1 never passes the last stop.
    const int from = s < 1.0f ? 0 : s < 2.0f ? 1 : 2;
    const float f = s - static_cast<float>(from);
    // Alpha is expected to be 0 because the snippet returns the gradient with 0.0.
    Vec4 w{0, 0, 0, 0};
    for (int c = 0; c < 3; ++c) w[c] = stops[from][c] + (stops[from + 1][c] - stops[from][c]) * f;
    cases.push_back({{t, 0, 0, 0}});
    want.push_back(w);
  }
  expect_evaluates(
      "vec4 evaluate(vec4 a, vec4 b, vec4 c, vec4 d) {\n"
      "    return vec4(grad4(a.x, vec3(1.0, 0.0, 0.0), vec3(0.0, 1.0, 0.0), vec3(0.0, 0.0, 1.0), vec3(1.0)), 0.0);\n"
      "}",
      cases, want, kTolerance);
}

TEST_F(ColorTest, HexSplitsTheChannels) {
  std::vector<Inputs> cases;
  std::vector<Vec4> want;
  for (int h : {0x000000, 0xFF8000, 0xFFFFFF, 0x123456, 0x0000FF}) {
    // Every code is below 2^24, so it passes through a float exactly; 0xFF8000 expects (1,
    // 128/255, 0).
    cases.push_back({{static_cast<float>(h), 0, 0, 0}});
    want.push_back({((h >> 16) & 255) / 255.0f, ((h >> 8) & 255) / 255.0f, (h & 255) / 255.0f, 0});
  }
  expect_evaluates("vec4 evaluate(vec4 a, vec4 b, vec4 c, vec4 d) { return vec4(hex(int(a.x)), 0.0); }", cases, want,
                   kTolerance);
}

}  // namespace
}  // namespace shaderlib_test
