// Every overload of the safe-math block on the GL implementation, with the inputs where the
// built-ins are undefined or unsafe: zero and negative bases and roots, equal smoothstep edges,
// atan of the origin, zero-length vectors.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <functional>

#include "tests/support/gl_test.h"
#include "tests/support/library_program.h"
#include "tests/support/reference.h"

namespace shaderlib_test {
namespace {

// A lane reference: the expected value of component lane for one case.
using LaneReference = std::function<double(const Inputs&, int lane)>;

// Built-ins like pow and log run through exp2 / log2 approximations on the GPU.
bool close(double got, double want) { return std::fabs(got - want) <= 1e-5 + 1e-3 * std::fabs(want); }

// "fxPow(a.xy, b.xy)" wrapped into a vec4 for an overload of the given width.
std::string evaluate_overload(int width, const std::string& call) {
  static const char* const kPad[] = {"", ", 0.0, 0.0, 0.0", ", 0.0, 0.0", ", 0.0", ""};
  return "vec4 evaluate(vec4 a, vec4 b, vec4 c, vec4 d) { return vec4(" + call + kPad[width] + "); }";
}

std::string swizzle(int width) { return std::string("xyzw").substr(0, width); }

void expect_lanes(const std::string& what, int width, const std::string& call_source, const std::vector<Inputs>& cases,
                  const LaneReference& want) {
  LibraryProgram program(evaluate_overload(width, call_source));
  ASSERT_EQ(program.error(), "") << what;
  const auto got = program.run(cases);
  for (size_t i = 0; i < cases.size(); ++i) {
    for (int lane = 0; lane < width; ++lane) {
      const double w = want(cases[i], lane);
      EXPECT_TRUE(close(got[i][lane], w))
          << what << ", case " << i << ", lane " << lane << ": got " << got[i][lane] << ", want " << w;
    }
  }
}

// Runs a function through each listed overload width, arguments taken from a, b, c.
void expect_overloads(const std::string& fn, const std::vector<int>& widths, const std::vector<std::string>& args,
                      const std::vector<Inputs>& cases, const LaneReference& want) {
  for (int width : widths) {
    const std::string sw = swizzle(width);
    std::string call = fn + "(";
    for (size_t k = 0; k < args.size(); ++k) call += (k ? ", " : "") + args[k] + "." + sw;
    call += ")";
    expect_lanes(call, width, call, cases, want);
  }
}

double safe_base(float x) { return std::max(static_cast<double>(x), 1e-30); }

class SafeMathTest : public tv_test::GLTest {};

TEST_F(SafeMathTest, PowTreatsZeroAndNegativeBasesAsTiny) {
  const std::vector<Inputs> cases = {
      {{2, 0, -2, 0}, {3, 2, 2, 0}},             // 8; 0^2 and (-2)^2 underflow to 0; 0^0 is 1
      {{-1, 4, 0, 9}, {0.5f, 0.5f, -1, -0.5f}},  // tiny^0.5; 2; 0^-1 is 1e30, not infinity; 1/3
  };
  expect_overloads("fxPow", {1, 2, 3, 4}, {"a", "b"}, cases,
                   [](const Inputs& in, int l) { return std::pow(safe_base(in.a[l]), static_cast<double>(in.b[l])); });
}

TEST_F(SafeMathTest, SqrtOfNegativeIsZero) {
  const std::vector<Inputs> cases = {{{4, 0, -4, -1e-30f}}, {{2.25f, 1e-8f, -0.0f, 1e6f}}};
  expect_overloads("fxSqrt", {1, 2, 3, 4}, {"a"}, cases,
                   [](const Inputs& in, int l) { return std::sqrt(std::max(static_cast<double>(in.a[l]), 0.0)); });
}

TEST_F(SafeMathTest, LogsOfZeroAndNegativeAreFinite) {
  const std::vector<Inputs> cases = {{{1, 2.718281828f, 0, -1}}, {{8, 0.5f, -1e-30f, 1e-30f}}};
  expect_overloads("fxLog", {1, 3}, {"a"}, cases, [](const Inputs& in, int l) { return std::log(safe_base(in.a[l])); });
  expect_overloads("fxLog2", {1, 3}, {"a"}, cases,
                   [](const Inputs& in, int l) { return std::log2(safe_base(in.a[l])); });
}

TEST_F(SafeMathTest, SmoothstepWithEqualEdgesIsAStep) {
  // a, b: edges per lane (the float-edge overloads use lane 0); c: x.
  const std::vector<Inputs> cases = {
      {{0.5f, 0.5f, 0.5f, 0.5f}, {0.5f, 0.5f, 0.5f, 0.5f}, {0.4f, 0.5f, 0.6f, -1}},  // 0 1 1 0
      {{0, 0, 0, 0}, {1, 1, 1, 1}, {-0.5f, 0.25f, 0.5f, 2}},                         // ordinary
      {{1, 1, 1, 1}, {0, 0, 0, 0}, {0.25f, 0.75f, -1, 2}},                           // reversed edges
      {{0.5f, 0, 1, 0.2f}, {0.5f, 1, 0, 0.2f}, {0.4f, 0.25f, 0.25f, 0.2f}},          // mixed per lane
  };
  using shaderlib_test::ref::smoothstep;
  expect_overloads("fxSmoothstep", {2, 3, 4}, {"a", "b", "c"}, cases,
                   [](const Inputs& in, int l) { return smoothstep(in.a[l], in.b[l], in.c[l]); });
  for (int width : {1, 2, 3, 4}) {
    const std::string call = "fxSmoothstep(a.x, b.x, c." + swizzle(width) + ")";
    expect_lanes(call, width, call, cases,
                 [](const Inputs& in, int l) { return smoothstep(in.a[0], in.b[0], in.c[l]); });
  }
}

TEST_F(SafeMathTest, AtanOfTheOriginIsZero) {
  // Lanes 0..2: fxAtan(a, b) as (y, x); lane 3: the one-argument form of a.w.
  const std::vector<Inputs> cases = {
      {{0, 1e-21f, 1e-19f, 1}, {0, -1e-21f, 0, 0}},  // origin, below the threshold, y alone above it
      {{1, 0, -1, -1e6f}, {0, -1, -1, 0}},
  };
  const std::string call = "fxAtan(a.x, b.x), fxAtan(a.y, b.y), fxAtan(a.z, b.z), fxAtan(a.w)";
  expect_lanes("fxAtan", 4, call, cases, [](const Inputs& in, int l) -> double {
    if (l == 3) return std::atan(in.a[3]);
    const double y = in.a[l], x = in.b[l];
    return (std::fabs(x) < 1e-20 && std::fabs(y) < 1e-20) ? 0.0 : std::atan2(y, x);
  });
}

TEST_F(SafeMathTest, NormalizeOfZeroFallsBack) {
  const std::vector<Inputs> cases = {
      {{0, 0, 0, 0}}, {{3, 4, 0, 0}}, {{0, 0, -2, 0}}, {{1, 2, 2, 4}}, {{1e-21f, 0, 0, 0}}};
  for (int width : {2, 3, 4}) {
    expect_overloads("fxNormalize", {width}, {"a"}, cases, [width](const Inputs& in, int l) {
      double length = 0;
      for (int k = 0; k < width; ++k) length += static_cast<double>(in.a[k]) * in.a[k];
      length = std::sqrt(length);
      if (length > 1e-20) return in.a[l] / length;
      return (width == 3 && l == 2) ? 1.0 : 0.0;  // a zero vec3 faces the viewer
    });
  }
}

}  // namespace
}  // namespace shaderlib_test
