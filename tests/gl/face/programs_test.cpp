// Face's main and pre-pass programs link on the GL implementation, and the pre-pass fills the
// 40 x 24 Eye Clone table: clone k of face slot i in texel (k, i), moving Clone_Rate times a second.
#include <gtest/gtest.h>

#include <cmath>
#include <string>

#include "face/face.h"
#include "tests/support/face_program.h"
#include "tests/support/gl_test.h"
#include "tests/support/reference.h"

namespace {

using face_test::FaceProgram;
using face_test::Vec4;

class FacePrograms : public tv_test::GLTest {};

TEST_F(FacePrograms, TheHarnessDeclaresFacesParametersInHostOrder) {
  const Face face;
  const auto params = face_test::face_parameter_objects();
  ASSERT_EQ(params.size(), face.paramCount());
  for (size_t i = 0; i < params.size(); ++i)
    EXPECT_EQ(params[i]->name(), face.paramRecord(static_cast<ffgl::FFUInt32>(i))->name);
}

TEST_F(FacePrograms, MainAndPrePassProgramsLink) {
  const Face face;
  EXPECT_EQ(FaceProgram(face.mainProgramText()).error(), "");
  EXPECT_EQ(FaceProgram(face.prePassProgramText()).error(), "");
}

TEST_F(FacePrograms, PrePassLaysOutTheCloneTable) {
  FaceProgram pre(Face().prePassProgramText());
  ASSERT_EQ(pre.error(), "");
  // The pre-pass sees the size of the output it prepares, not its own 40 x 24.
  const float width = 1280, height = 720, aspect = width / height;
  pre.set("resolution", width, height);
  pre.set("time", 2.3f);
  pre.param("Clone_Rate", 1.5f);  // step floor(2.3 x 1.5) = 3
  const std::vector<Vec4> table = pre.draw(40, 24);

  struct Texel {
    int k, i;
  };
  for (const Texel t : {Texel{0, 0}, Texel{39, 0}, Texel{0, 23}, Texel{39, 23}, Texel{17, 5}}) {
    SCOPED_TRACE(testing::Message() << "clone " << t.k << ", slot " << t.i);
    const auto h = shaderlib_test::ref::hash32(static_cast<float>(t.k + t.i * 50), 3.0f * 0.37f);
    const Vec4& got = table[static_cast<size_t>(t.i) * 40 + t.k];
    EXPECT_NEAR(got[0], (0.08f + 0.84f * h[0]) * aspect, 3e-3f);
    EXPECT_NEAR(got[1], 0.08f + 0.84f * h[1], 2e-3f);
    EXPECT_NEAR(got[2], 1.2f + 1.6f * h[2], 4e-3f);
    const long packed = std::lround(got[3] * 2097152.0f);
    if (std::fabs(h[2] - 0.5f) > 1e-2f) {
      EXPECT_EQ(packed & 1, h[2] >= 0.5f ? 1 : 0) << "eye";
    }
    // Above it, the clones of this texel's half centred in its strip of the picture.
    for (int j = 0; j < 20; ++j) {
      const int clone = 20 * (t.k % 2) + j;
      const float cx =
          0.08f + 0.84f * shaderlib_test::ref::hash32(static_cast<float>(clone + t.i * 50), 3.0f * 0.37f)[0];
      if (std::fabs(cx * 20 - std::round(cx * 20)) < 0.1f) continue;  // too near a strip's edge
      EXPECT_EQ((packed >> (j + 1)) & 1, static_cast<int>(cx * 20) == t.k / 2 ? 1 : 0) << "clone " << clone;
    }
  }
}

TEST_F(FacePrograms, CloneLayoutJumpsClonesRateTimesASecond) {
  FaceProgram pre(Face().prePassProgramText());
  ASSERT_EQ(pre.error(), "");
  pre.set("resolution", 640.0f, 360.0f);
  auto table_at = [&pre](float rate, float time) {
    pre.param("Clone_Rate", rate);
    pre.set("time", time);
    return pre.draw(40, 24);
  };
  // Rate 1.5: steps at 0.667 s, 1.333 s ...
  EXPECT_EQ(table_at(1.5f, 0.1f), table_at(1.5f, 0.6f));
  EXPECT_NE(table_at(1.5f, 0.6f), table_at(1.5f, 0.7f));
  // Rate 0 freezes the layout.
  EXPECT_EQ(table_at(0.0f, 0.1f), table_at(0.0f, 50.0f));
}

}  // namespace
