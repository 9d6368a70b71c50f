// time and deltaTime as the effect sees them, in the clock mode of this process: CTest runs this
// suite once as it is and once with FX_DEMO_CLOCK set.
#include <gtest/gtest.h>

#include <optional>

#include <cstdlib>

#include "tests/support/gl_test.h"
#include "tests/support/host_harness.h"
#include "tests/support/kinds_effect.h"
#include "tests/support/readback_effect.h"

namespace {

using namespace ffgl;
using namespace tv_test;

class ClockGL : public GLTest {
 protected:
  void SetUp() override {
    GLTest::SetUp();
    target_.emplace(1, 1);
    inputTexture_ = make_input_texture(1, 1, {{0, 0, 0, 255}});
    host_.input = {1, 1, 1, 1, inputTexture_};
  }
  void TearDown() override {
    glDeleteTextures(1, &inputTexture_);
    target_.reset();
    glBindFramebuffer(GL_FRAMEBUFFER, 0);
  }
  // time, deltaTime and frame of one processed frame.
  std::array<float, 3> frame(FFInstanceID id) {
    EXPECT_EQ(host_.process(id, *target_), FF_SUCCESS);
    const std::array<float, 4> p = target_->pixel(0);
    return {p[0], p[1], p[2]};
  }

  Dispatcher dispatcher_{kinds_description(kReadbackText)};
  TestHost host_{dispatcher_};
  std::optional<FloatTarget> target_;  // made once the context exists
  GLuint inputTexture_ = 0;
};

bool demo_clock() { return std::getenv("FX_DEMO_CLOCK") != nullptr; }

TEST_F(ClockGL, SystemClockStartsAtConstructionAndStepsByTheElapsedTime) {
  if (demo_clock()) GTEST_SKIP() << "host-clock mode in this run";
  FFInstanceID id = host_.instantiate(8, 8);
  host_.set_time(id, 5000.0);  // ignored in this mode
  const auto first = frame(id);
  EXPECT_GE(first[0], 0.0f);
  EXPECT_LT(first[0], 4096.0f);
  EXPECT_EQ(first[1], first[0]);  // the last time starts at 0
  EXPECT_EQ(first[2], 1.0f);
  const auto second = frame(id);
  EXPECT_GE(second[0], first[0]);
  EXPECT_FLOAT_EQ(second[1], second[0] - first[0]);
  EXPECT_EQ(second[2], 2.0f);
  host_.deinstantiate(id);
}

TEST_F(ClockGL, HostClockFollowsTheHostTimeWrappedCappedAndNeverBackwards) {
  if (!demo_clock()) GTEST_SKIP() << "system-clock mode in this run";
  FFInstanceID id = host_.instantiate(8, 8);
  const auto untimed = frame(id);  // a host that never set the time
  EXPECT_EQ(untimed[0], 0.0f);
  EXPECT_EQ(untimed[1], 0.0f);
  const struct {
    double hostTime;
    float time, deltaTime;
  } steps[] = {{4097.5, 1.5f, 0.25f}, {1.6, 1.6f, 0.1f}, {2.6, 2.6f, 0.25f}, {2.0, 2.0f, 0.0f}};
  for (const auto& s : steps) {
    host_.set_time(id, s.hostTime);
    const auto f = frame(id);
    EXPECT_NEAR(f[0], s.time, 1e-4) << "host time " << s.hostTime;
    EXPECT_NEAR(f[1], s.deltaTime, 1e-4) << "host time " << s.hostTime;
  }
  host_.deinstantiate(id);
}

}  // namespace
