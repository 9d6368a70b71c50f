// A GL fixture with every framework pass program built and a quad to draw them with.
#pragma once

#include "ffgl/quad.h"
#include "framework/pipeline/programs.h"
#include "tests/support/gl_test.h"
#include "tests/support/grid.h"

namespace pipeline_test {

class PassTest : public tv_test::GLTest {
 protected:
  void SetUp() override {
    GLTest::SetUp();
    framework::pipeline::Switches all;
    all.motionFields = true;
    all.genericInertia = true;
    all.historyFrames = 1;
    ASSERT_TRUE(framework::pipeline::compile_programs(programs_, all, "", ""));
    ASSERT_TRUE(framework::pipeline::ensure_reveal_program(programs_));
    ASSERT_TRUE(framework::pipeline::ensure_copy_program(programs_));
    ASSERT_TRUE(quad_.initialise());
  }
  void TearDown() override {
    framework::pipeline::release_programs(programs_);
    quad_.release();
  }

  framework::pipeline::Programs programs_;
  ffgl::FFGLScreenQuad quad_;
};

// Every texel of got within tolerance of want, all four channels; reports the first miss.
::testing::AssertionResult grids_near(const Grid& got, const Grid& want, float tolerance);

}  // namespace pipeline_test
