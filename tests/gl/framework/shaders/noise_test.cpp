// Hashes and noise against CPU references in the same single-precision operation order.
//
// Tolerances: the hashes multiply their argument up to about 16000 before taking fract, where
// one float step is 1e-3, and the GPU contracts some of the multiply-adds that the CPU rounds
// separately; results measured on llvmpipe differ by up to 5e-3 from the single-precision
// reference (and are no nearer to the exact value). Hash results are compared as positions on a
// circle (0 and 1 are neighbours) within 1e-2, as are the noises built on them (vnoise, fbm2).
// The simplex noise needs no hash and agrees to about 1e-5, so it gets 1e-3 (the slack covers
// coordinates in the thousands). A wrong constant, swizzle or octave count moves results by
// tenths, far outside either bound.
#include <gtest/gtest.h>

#include <cmath>

#include "tests/support/gl_test.h"
#include "tests/support/library_program.h"
#include "tests/support/reference.h"

namespace shaderlib_test {
namespace {

constexpr float kHashTolerance = 1e-2f;
constexpr float kSimplexTolerance = 1e-3f;

float circular_distance(float a, float b) {
  const float d = std::fabs(a - b);
  return std::min(d, 1.0f - d);
}

// Points with negative, fractional, lattice and large coordinates.
std::vector<Vec4> sample_points() {
  std::vector<Vec4> points = {{0, 0, 0, 0},
                              {1, 1, 1, 0},
                              {0.5f, 0.25f, 0.75f, 0},
                              {-1, -2, -3, 0},
                              {-0.3f, 7.9f, 2.2f, 0},
                              {12.345f, -67.8f, 0.01f, 0},
                              {100.25f, 3, -45, 0},
                              {1234.5f, 999.75f, 17.3f, 0}};
  for (int k = 0; k < 40; ++k) {
    points.push_back({std::sin(k * 1.7f) * 23.0f, std::cos(k * 0.9f) * 31.0f + k, k * 0.37f - 6.0f, 0});
  }
  return points;
}

std::vector<Inputs> cases_at(const std::vector<Vec4>& points) {
  std::vector<Inputs> cases;
  for (const Vec4& p : points) cases.push_back({p});
  return cases;
}

class NoiseTest : public tv_test::GLTest {};

TEST_F(NoiseTest, HashesMatchTheirFormulas) {
  LibraryProgram h1(
      "vec4 evaluate(vec4 a, vec4 b, vec4 c, vec4 d) { return vec4(hash11(a.x), hash21(a.xy), hash22(a.xy)); }");
  LibraryProgram h3("vec4 evaluate(vec4 a, vec4 b, vec4 c, vec4 d) { return vec4(hash32(a.xy), 0.0); }");
  ASSERT_EQ(h1.error(), "");
  ASSERT_EQ(h3.error(), "");
  const auto points = sample_points();
  const auto got1 = h1.run(cases_at(points));
  const auto got3 = h3.run(cases_at(points));
  for (size_t i = 0; i < points.size(); ++i) {
    const float x = points[i][0], y = points[i][1];
    const auto h22 = ref::hash22(x, y);
    const auto h32 = ref::hash32(x, y);
    const float want[7] = {ref::hash11(x), ref::hash21(x, y), h22[0], h22[1], h32[0], h32[1], h32[2]};
    const float got[7] = {got1[i][0], got1[i][1], got1[i][2], got1[i][3], got3[i][0], got3[i][1], got3[i][2]};
    for (int c = 0; c < 7; ++c) {
      EXPECT_GE(got[c], 0.0f);
      EXPECT_LT(got[c], 1.0f);
      EXPECT_LE(circular_distance(got[c], want[c]), kHashTolerance)
          << "value " << c << " at (" << x << ", " << y << "): got " << got[c] << ", want " << want[c];
    }
  }
}

TEST_F(NoiseTest, NoisesMatchTheirFormulas) {
  LibraryProgram program(
      "vec4 evaluate(vec4 a, vec4 b, vec4 c, vec4 d) {\n"
      "    return vec4(vnoise(a.xy), fbm2(a.xy), snoise(a.xyz), fbm3(a.xyz));\n"
      "}");
  ASSERT_EQ(program.error(), "");
  const auto points = sample_points();
  const auto got = program.run(cases_at(points));
  for (size_t i = 0; i < points.size(); ++i) {
    const float x = points[i][0], y = points[i][1], z = points[i][2];
    const float want[4] = {ref::vnoise(x, y), ref::fbm2(x, y), ref::snoise(x, y, z), ref::fbm3(x, y, z)};
    for (int c = 0; c < 4; ++c) {
      EXPECT_NEAR(got[i][c], want[c], c < 2 ? kHashTolerance : kSimplexTolerance)
          << "noise " << c << " at (" << x << ", " << y << ", " << z << ")";
    }
    EXPECT_GE(got[i][0], 0.0f);
    EXPECT_LT(got[i][0], 1.0f);
  }
}

TEST_F(NoiseTest, ValueNoiseHitsTheCornerHashesOnTheLattice) {
  // Exactly on a lattice point the blend weights are 0, so vnoise is the corner's hash.
  LibraryProgram program(
      "vec4 evaluate(vec4 a, vec4 b, vec4 c, vec4 d) { return vec4(vnoise(a.xy), hash21(a.xy), 0.0, 0.0); }");
  ASSERT_EQ(program.error(), "");
  const auto got = program.run(cases_at({{3, -5, 0, 0}, {0, 0, 0, 0}, {-17, 42, 0, 0}}));
  for (const Vec4& r : got) EXPECT_FLOAT_EQ(r[0], r[1]);
}

}  // namespace
}  // namespace shaderlib_test
