// Comparison of GPU results with expected values, component by component.
#pragma once

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "tests/support/library_program.h"

namespace shaderlib_test {

// How close the library's results come to their references, in float arithmetic.
constexpr float kTolerance = 1e-5f;

inline void expect_near(const std::vector<Vec4>& got, const std::vector<Vec4>& want, float tolerance,
                        const std::string& what) {
  ASSERT_EQ(got.size(), want.size()) << what;
  for (size_t i = 0; i < got.size(); ++i) {
    for (int c = 0; c < 4; ++c) {
      EXPECT_NEAR(got[i][c], want[i][c], tolerance) << what << ", case " << i << ", component " << c;
    }
  }
}

// Runs evaluate_source over the cases and compares with want.
inline void expect_evaluates(const std::string& evaluate_source, const std::vector<Inputs>& cases,
                             const std::vector<Vec4>& want, float tolerance) {
  LibraryProgram program(evaluate_source);
  ASSERT_EQ(program.error(), "") << evaluate_source;
  expect_near(program.run(cases), want, tolerance, evaluate_source);
}

}  // namespace shaderlib_test
