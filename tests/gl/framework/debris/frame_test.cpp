// Debris inside whole frames of an effect: it runs only with a `Material` and `Debris` above
// 0.001, and a frame with the step but no living piece looks exactly like one without it.
#include <gtest/gtest.h>

#include <vector>

#include "tests/support/gl_test.h"
#include "tests/support/host_harness.h"
#include "tests/support/pipe_effect.h"

namespace debris_test {
namespace {

using namespace ffgl;
using pipeline_test::PipeEffect;
using tv_test::FloatTarget;
using tv_test::TestHost;

// The output size given to the instance, which the debris state must be prepared at.
constexpr int kW = 64, kH = 36;

struct Frames : tv_test::GLTest {
  void SetUp() override {
    GLTest::SetUp();
    // A uniform opaque 4 by 4 input.
    input = tv_test::make_input_texture(4, 4, std::vector<std::array<unsigned char, 4>>(16, {200, 100, 50, 255}));
  }
  void TearDown() override {
    glDeleteTextures(1, &input);
    glBindFramebuffer(GL_FRAMEBUFFER, 0);
  }
  // The instance id is the plugin pointer, so it is cast to CFFGLPlugin first and only then down
  // to PipeEffect.
  static PipeEffect& effect(FFInstanceID id) { return *static_cast<PipeEffect*>(static_cast<CFFGLPlugin*>(id)); }
  // The parameter is found by name, and the bits of the float are copied into NewParameterValue
  // with memcpy.
  static void set(Dispatcher& d, FFInstanceID id, const std::string& name, float value) {
    SetParameterStruct s{effect(id).index(name), {}};
    std::memcpy(&s.NewParameterValue, &value, sizeof value);
    d.call(FF_SET_PARAMETER, mixed_pointer(&s), id);
  }
  // Pixels in row-major order, which makes two frames comparable as whole vectors.
  static std::vector<std::array<float, 4>> pixels(const FloatTarget& t) {
    std::vector<std::array<float, 4>> all;
    for (int y = 0; y < t.height; ++y) {
      for (int x = 0; x < t.width; ++x) all.push_back(t.pixel(x, y));
    }
    return all;
  }

  GLuint input = 0;
};

TEST_F(Frames, DebrisStepsOnlyWhenWantedAndAddsNothingWithoutPieces) {
  Dispatcher d{pipeline_test::pipe_description({})};
  TestHost host{d};
  host.input = {4, 4, 4, 4, input};
  FFInstanceID id = host.instantiate(kW, kH);
  ASSERT_NE(id, nullptr);
  FloatTarget target(kW, kH);

  // The baseline frame, with debris off.
  ASSERT_EQ(host.process(id, target), FF_SUCCESS);
  const auto without = pixels(target);

  struct Setting {
    float material, debris;
    unsigned steps;  // debris steps run so far
  };
  // The step count is cumulative. Debris 0, Material 0 and a Debris of exactly 0.001 each run no
  // step; {2, 0.5} runs the first; {1, 1} runs the second; and Material 0 then stops stepping
  // again, so the count stays at 2.
  const Setting settings[] = {{2, 0, 0}, {0, 0.5f, 0}, {2, 0.001f, 0}, {2, 0.5f, 1}, {1, 1, 2}, {0, 1, 2}};
  for (const Setting& s : settings) {
    SCOPED_TRACE(testing::Message() << "Material " << s.material << ", Debris " << s.debris);
    set(d, id, "Material", s.material);
    set(d, id, "Debris", s.debris);
    ASSERT_EQ(host.process(id, target), FF_SUCCESS);
    // This counts how many times the step actually ran in the effect, whatever the output shows.
    EXPECT_EQ(effect(id).debrisState().steps, s.steps);
    // Whether the step ran or not, the frame must equal the baseline exactly.
    EXPECT_EQ(pixels(target), without);
  }
  // The debris state was prepared at the instance's size, not at the input's size.
  EXPECT_EQ(effect(id).debrisState().prepared, (framework::pipeline::Size{kW, kH}));
  EXPECT_EQ(host.deinstantiate(id), FF_SUCCESS);
}

// A disc swinging left and right through every material: no GL error, valid premultiplied output.
TEST_F(Frames, EveryMaterialRendersASwingingDiscWithoutGLErrors) {
  std::vector<GLuint> discs;
  for (int k = 0; k < 4; ++k) {
    // Four 32 by 18 inputs, each with a disc of radius 6 (dx squared plus dy squared below 36)
    // centred at y = 9 and x = 10, 14, 18 and 22.
    std::vector<std::array<unsigned char, 4>> texels(32 * 18, {0, 0, 0, 0});
    for (int y = 0; y < 18; ++y) {
      for (int x = 0; x < 32; ++x) {
        const float dx = x + 0.5f - (10 + 4 * k), dy = y + 0.5f - 9;
        if (dx * dx + dy * dy < 36) texels[static_cast<size_t>(y * 32 + x)] = {180, 120, 60, 255};
      }
    }
    discs.push_back(tv_test::make_input_texture(32, 18, texels));
  }
  Dispatcher d{pipeline_test::pipe_description({})};
  TestHost host{d};
  FFInstanceID id = host.instantiate(kW, kH);
  ASSERT_NE(id, nullptr);
  FloatTarget target(kW, kH);
  set(d, id, "Debris", 1);
  // Host time moves forward by 1/30 s each frame and never jumps back across materials.
  double now = 1;
  // Materials 2 to 11, six frames each.
  for (int material = 2; material <= 11; ++material) {
    SCOPED_TRACE(material);
    set(d, id, "Material", static_cast<float>(material));
    for (int f = 0; f < 6; ++f) {
      // Over f = 0 to 5 the index runs 0, 1, 2, 3, 2, 1, so the disc swings right and back and
      // there is motion to shed from.
      host.input = {32, 18, 32, 18, discs[static_cast<size_t>(f % 6 < 4 ? f % 6 : 6 - f % 6)]};
      host.set_time(id, now += 1.0 / 30);
      ASSERT_EQ(host.process(id, target), FF_SUCCESS);
    }
    EXPECT_EQ(glGetError(), static_cast<GLenum>(GL_NO_ERROR));
    // Each pixel must be valid premultiplied colour: alpha within 0 to 1 and every channel between
    // 0 and alpha.
    for (const auto& p : pixels(target)) {
      ASSERT_TRUE(p[3] >= 0 && p[3] <= 1 && p[0] >= 0 && p[0] <= p[3] && p[1] >= 0 && p[1] <= p[3] && p[2] >= 0 &&
                  p[2] <= p[3]);
    }
  }
  // With Debris at 1 and ten materials of six frames each, every frame steps, which gives 60
  // steps.
  EXPECT_EQ(effect(id).debrisState().steps, 60u);
  EXPECT_EQ(host.deinstantiate(id), FF_SUCCESS);
  glDeleteTextures(static_cast<GLsizei>(discs.size()), discs.data());
}

}  // namespace
}  // namespace debris_test
