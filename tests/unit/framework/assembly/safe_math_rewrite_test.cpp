#include "framework/assembly/safe_math_rewrite.h"

#include <gtest/gtest.h>

#include "framework/shaders/library.h"

namespace {

using framework::safe_math_rewrite;

struct Rewrite {
  const char* in;
  const char* out;
};

TEST(SafeMathRewrite, RenamesCallsOnly) {
  const Rewrite table[] = {
      // Every pair, in calls.
      {"smoothstep(0.0, 1.0, x)", "fxSmoothstep(0.0, 1.0, x)"},
      {"n = normalize(v);", "n = fxNormalize(v);"},
      {"a*sqrt(b)+pow(c,d)", "a*fxSqrt(b)+fxPow(c,d)"},
      {"atan(y, x)", "fxAtan(y, x)"},
      {"log(x) + log2(y)", "fxLog(x) + fxLog2(y)"},
      {"sqrt(pow(x, 2.0))", "fxSqrt(fxPow(x, 2.0))"},
      // Blanks and tabs before the bracket count, and stay; a line break does not.
      {"pow  (x, y)", "fxPow  (x, y)"},
      {"pow\t(x, y)", "fxPow\t(x, y)"},
      {"pow\n(x, y)", "pow\n(x, y)"},
      // Names that merely end in a built-in's name.
      {"mypow(x, y)", "mypow(x, y)"},
      {"v.pow(x)", "v.pow(x)"},
      {"_sqrt(x)", "_sqrt(x)"},
      {"a2pow(x)", "a2pow(x)"},
      {"inversesqrt(x)", "inversesqrt(x)"},
      // No bracket after the name: not a call.
      {"float log2 = 1.0; log2 += 1.0;", "float log2 = 1.0; log2 += 1.0;"},
      {"return x * log2", "return x * log2"},
      {"atan2(y, x)", "atan2(y, x)"},
      // log2 becomes fxLog2, never fxLog followed by a stray 2.
      {"log2(x)", "fxLog2(x)"},
      // Safe names are not prefixed again.
      {"fxPow(x, y) + fxSqrt(z) + fxLog2(w)", "fxPow(x, y) + fxSqrt(z) + fxLog2(w)"},
      {"", ""},
  };
  for (const Rewrite& row : table) EXPECT_EQ(safe_math_rewrite(row.in), row.out) << "input: " << row.in;
}

TEST(SafeMathRewrite, IsIdempotentOnTheLibrary) {
  const std::string once = safe_math_rewrite(framework::common_library());
  EXPECT_EQ(safe_math_rewrite(once), once);
  // Nothing of the seven built-ins is left as a call in the rewritten library.
  for (const char* call : {" pow(", " sqrt(", " normalize(", " smoothstep(", " log(", " log2(", " atan(", "(pow(",
                           "(sqrt(", "(normalize(", "(smoothstep("}) {
    EXPECT_EQ(once.find(call), std::string::npos) << call;
  }
}

}  // namespace
