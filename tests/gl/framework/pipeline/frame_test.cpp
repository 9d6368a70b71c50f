// Whole frames through effects on the framework: render scale and resolution, the beat clock,
// pooled targets shared between instances, rebuilding on resize, failures, and that repeated
// instances leave no GL objects behind.
#include <gtest/gtest.h>

#include <optional>
#include <vector>

#include "ffgl/abi.h"
#include "framework/pipeline/target_pool.h"
#include "tests/support/gl_test.h"
#include "tests/support/host_harness.h"
#include "tests/support/pipe_effect.h"

namespace pipeline_test {
namespace {

using namespace ffgl;
using tv_test::FloatTarget;
using tv_test::TestHost;

// Red when the main pass saw `resolution` (960, 540); green when it saw (3840, 2160); blue the
// layer's stored viewport (the instance's 200 x 100).
constexpr const char* kResolutionText = R"(
void main() {
  fragColor = vec4(resolution == vec2(960.0, 540.0) ? 1.0 : 0.0, resolution == vec2(3840.0, 2160.0) ? 1.0 : 0.0,
                   resolution == vec2(200.0, 100.0) ? 1.0 : 0.0, 1.0);
}
)";

// Writes beatClock into red, so the 1 x 1 float target reads it back unclamped.
constexpr const char* kBeatText = "void main() { fragColor = vec4(beatClock, 0.0, 0.0, 1.0); }\n";

class Frames : public tv_test::GLTest {
 protected:
  void SetUp() override {
    GLTest::SetUp();
    // Each test gets a 4 x 4 opaque input of (200, 100, 50); later checks expect 200/255 in red.
    input_ = tv_test::make_input_texture(4, 4, std::vector<std::array<unsigned char, 4>>(16, {200, 100, 50, 255}));
  }
  void TearDown() override {
    glDeleteTextures(1, &input_);
    // Leaves framebuffer 0 bound for whatever runs next.
    glBindFramebuffer(GL_FRAMEBUFFER, 0);
  }

  // An instance ID is cast back to the CFFGLPlugin it holds, then down to PipeEffect, which every
  // effect built by pipe_description here is.
  static PipeEffect& effect(FFInstanceID id) { return *static_cast<PipeEffect*>(static_cast<CFFGLPlugin*>(id)); }
  // Sets a parameter by name through the dispatcher, copying the float's bits into the struct's
  // value field.
  static void set(Dispatcher& d, FFInstanceID id, const std::string& name, float value) {
    SetParameterStruct s{effect(id).index(name), {}};
    std::memcpy(&s.NewParameterValue, &value, sizeof value);
    d.call(FF_SET_PARAMETER, mixed_pointer(&s), id);
  }
  // Returns the host by value, with this fixture's input already attached.
  TestHost host_for(Dispatcher& d) {
    TestHost host{d};
    host.input = {4, 4, 4, 4, input_};
    return host;
  }

  GLuint input_ = 0;
};

TEST_F(Frames, RenderScaleSetsTheOffscreenResolutionAndScalesUp) {
  PipeOptions options;
  options.text = kResolutionText;
  Dispatcher d{pipe_description(options)};
  TestHost host = host_for(d);
  FFInstanceID id = host.instantiate(200, 100);
  ASSERT_NE(id, nullptr);

  FloatTarget full_hd(1920, 1080);
  set(d, id, "Render_Scale", 3);  // 50%
  ASSERT_EQ(host.process(id, full_hd), FF_SUCCESS);
  // At 50% of 1920 x 1080 the offscreen target is 960 x 540, so red must reach even the far corner
  // after scaling up.
  const framework::pipeline::RenderTarget* scaled = effect(id).pipelineState().scaled.target;
  ASSERT_NE(scaled, nullptr);
  EXPECT_EQ(scaled->width, 960);
  EXPECT_EQ(scaled->height, 540);
  EXPECT_EQ(full_hd.pixel(1919, 1079), (std::array<float, 4>{1, 0, 0, 1}));

  set(d, id, "Render_Scale", 1);  // Full: straight into the host's framebuffer
  ASSERT_EQ(host.process(id, full_hd), FF_SUCCESS);
  // At full scale there is no scaled target, and the main pass sees the 200 x 100 stored viewport,
  // which shows as blue.
  EXPECT_EQ(effect(id).pipelineState().scaled.target, nullptr);
  EXPECT_EQ(full_hd.pixel(5, 5), (std::array<float, 4>{0, 0, 1, 1}));
  EXPECT_EQ(host.deinstantiate(id), FF_SUCCESS);
}

TEST_F(Frames, AutoScaleDrawsAbove3840x2160AtAboutThatSize) {
  PipeOptions options;
  options.text = kResolutionText;
  Dispatcher d{pipe_description(options)};
  TestHost host = host_for(d);
  FFInstanceID id = host.instantiate(200, 100);
  ASSERT_NE(id, nullptr);

  FloatTarget uhd(3840, 2160);
  // A 3840 x 2160 output is drawn at its own size, so resolution again shows the stored viewport.
  ASSERT_EQ(host.process(id, uhd), FF_SUCCESS);
  EXPECT_EQ(effect(id).pipelineState().scaled.target, nullptr) << "3840 x 2160 draws at full size";
  EXPECT_EQ(uhd.pixel(0, 0), (std::array<float, 4>{0, 0, 1, 1}));

  // 7680 x 4320: the host's viewport is larger than its framebuffer here, which GL allows.
  uhd.bind();
  glViewport(0, 0, 7680, 4320);
  FFGLTextureStruct* inputs[1] = {&host.input};
  ProcessOpenGLStruct frame{1, inputs, uhd.framebuffer};
  // The frame is sent straight through FF_PROCESS_OPENGL so that the viewport set just above is
  // the one the effect reads.
  ASSERT_EQ(d.call(FF_PROCESS_OPENGL, mixed_pointer(&frame), id).UIntValue, FF_SUCCESS);
  const framework::pipeline::RenderTarget* scaled = effect(id).pipelineState().scaled.target;
  ASSERT_NE(scaled, nullptr);
  // An output of 7680 x 4320 is drawn at 3840 x 2160 and scaled up, so the main pass paints green.
  EXPECT_EQ(scaled->width, 3840);
  EXPECT_EQ(scaled->height, 2160);
  EXPECT_EQ(uhd.pixel(100, 100), (std::array<float, 4>{0, 1, 0, 1}));
  EXPECT_EQ(host.deinstantiate(id), FF_SUCCESS);
}

TEST_F(Frames, BeatClockGainsOneBarPerWrapOfTheBarPhase) {
  PipeOptions options;
  options.text = kBeatText;
  Dispatcher d{pipe_description(options)};
  TestHost host = host_for(d);
  FFInstanceID id = host.instantiate(480, 16);  // a flat viewport keeps the fields small
  ASSERT_NE(id, nullptr);
  FloatTarget target(1, 1);
  // A phase below the one before counts as a wrap (0.95 to 0.02, then 0.97 to 0.1) and each wrap
  // adds one bar: 1 + 0.02 = 1.02, 2 + 0.1 = 2.1.
  const float phases[] = {0.25f, 0.95f, 0.02f, 0.5f, 0.97f, 0.1f};
  const float expected[] = {0.25f, 0.95f, 1.02f, 1.5f, 1.97f, 2.1f};
  for (int i = 0; i < 6; ++i) {
    // 120 bpm throughout; only the bar phase changes.
    SetBeatinfoStruct beat{120, phases[i]};
    d.call(FF_SET_BEATINFO, mixed_pointer(&beat), id);
    ASSERT_EQ(host.process(id, target), FF_SUCCESS);
    EXPECT_FLOAT_EQ(target.pixel(0)[0], expected[i]) << i;
  }
  EXPECT_EQ(host.deinstantiate(id), FF_SUCCESS);
}

TEST_F(Frames, TwoInstancesShareOneScaledTargetAndTheSecondKeepsIt) {
  Dispatcher d{pipe_description({})};
  TestHost host = host_for(d);
  FFInstanceID a = host.instantiate(64, 64), b = host.instantiate(64, 64);
  ASSERT_NE(a, nullptr);
  ASSERT_NE(b, nullptr);
  FloatTarget target(64, 64);
  for (FFInstanceID id : {a, b}) {
    set(d, id, "Render_Scale", 2);  // 75%
    ASSERT_EQ(host.process(id, target), FF_SUCCESS);
  }
  // Two instances at the same scale and output get the same pooled target, counted once per user.
  const framework::pipeline::RenderTarget* shared = effect(a).pipelineState().scaled.target;
  ASSERT_NE(shared, nullptr);
  EXPECT_EQ(effect(b).pipelineState().scaled.target, shared);
  EXPECT_EQ(framework::pipeline::pooled_target_uses(shared), 2);

  EXPECT_EQ(host.deinstantiate(a), FF_SUCCESS);
  // Deinstantiating a drops only its own use, so b keeps the same target for its next frame.
  EXPECT_EQ(framework::pipeline::pooled_target_uses(shared), 1);
  ASSERT_EQ(host.process(b, target), FF_SUCCESS);
  EXPECT_EQ(effect(b).pipelineState().scaled.target, shared);
  EXPECT_NEAR(target.pixel(10, 10)[0], 200.0f / 255, 1.0f / 255) << "the input, scaled up";
  EXPECT_EQ(host.deinstantiate(b), FF_SUCCESS);
}

TEST_F(Frames, AResizeRebuildsTheFieldsWithTwoColdFrames) {
  Dispatcher d{pipe_description({})};
  TestHost host = host_for(d);
  FFInstanceID id = host.instantiate(1920, 1080);
  ASSERT_NE(id, nullptr);
  FloatTarget target(8, 8);
  // Three frames spend the two cold frames after creation, so warmup is back to 0.
  for (int i = 0; i < 3; ++i) ASSERT_EQ(host.process(id, target), FF_SUCCESS);
  const framework::pipeline::Fields& fields = effect(id).pipelineState().fields;
  // Fields are 480 wide and as tall as the aspect gives: 480 * 1080 / 1920 = 270.
  EXPECT_EQ(fields.size, (framework::pipeline::Size{480, 270}));
  EXPECT_EQ(fields.physics.warmup, 0);

  FFGLViewportStruct portrait{0, 0, 1080, 1920};
  d.call(FF_RESIZE, mixed_pointer(&portrait), id);
  ASSERT_EQ(host.process(id, target), FF_SUCCESS);
  // After the resize, 480 * 1920 / 1080 = 853.3 becomes 853, and the rebuild starts its cold
  // frames again.
  EXPECT_EQ(fields.size, (framework::pipeline::Size{480, 853}));
  EXPECT_EQ(fields.physics.warmup, 1) << "one of the two cold frames used";
  EXPECT_EQ(fields.smoothed.warmup, 1);
  EXPECT_EQ(host.deinstantiate(id), FF_SUCCESS);
}

// A viewport far taller than wide once asked for fields beyond any GL's texture size; they are
// capped, so its frames draw.
TEST_F(Frames, AViewportFarTallerThanWideGetsFieldsTheGLCanHoldAndDraws) {
  Dispatcher d{pipe_description({})};
  TestHost host = host_for(d);
  // By the 480-wide rule above, a height of 100000 over a width of 1 would ask for fields far
  // beyond any texture size without the cap.
  FFInstanceID id = host.instantiate(1, 100000);
  ASSERT_NE(id, nullptr);
  FloatTarget target(2, 2);
  // A known clear of 0.25, so any drawn frame shows up as another value.
  target.clear(0.25f);
  // Drains errors left by earlier calls, so the final check sees only the frames' own errors.
  while (glGetError() != GL_NO_ERROR) {
  }
  for (int i = 0; i < 2; ++i) EXPECT_EQ(host.process(id, target), FF_SUCCESS);
  EXPECT_NE(target.pixel(0)[0], 0.25f);
  EXPECT_EQ(glGetError(), static_cast<GLenum>(GL_NO_ERROR));
  EXPECT_EQ(host.deinstantiate(id), FF_SUCCESS);
}

// Frames at given host times into a 1 x 1 float framebuffer; answers what the effect drew.
std::vector<std::array<float, 4>> frames_at(const PipeOptions& options, GLuint input,
                                            const std::vector<double>& times) {
  // Each call builds its own dispatcher and host, so every run starts from a fresh instance.
  Dispatcher d{pipe_description(options)};
  TestHost host{d};
  host.input = {4, 4, 4, 4, input};
  // The flat 480 x 16 stored viewport keeps the fields small.
  FFInstanceID id = host.instantiate(480, 16);
  EXPECT_NE(id, nullptr);
  FloatTarget target(1, 1);
  std::vector<std::array<float, 4>> drawn;
  for (double t : times) {
    host.set_time(id, t);
    EXPECT_EQ(host.process(id, target), FF_SUCCESS);
    // The pixel is read after each frame, before the next time is set.
    drawn.push_back(target.pixel(0));
  }
  EXPECT_EQ(host.deinstantiate(id), FF_SUCCESS);
  return drawn;
}

TEST_F(Frames, HistoryKeepsFramesNewestFirstWithTheirAgesAndRefillsAfterAPause) {
  PipeOptions options;
  options.historyFrames = 2;
  // Red and green hold the ages of slots 0 and 1, blue holds echoCount (2), and alpha holds slot
  // 0's capture in red.
  options.text = "void main() { fragColor = vec4(echoAge.xy, float(echoCount), echoAt(0, fxUV0).r); }\n";
  // Captures every 0.1 s: at 1.0 both slots fill (a reset), 1.2 writes slot 0, 3.0 is a pause.
  const std::vector<std::array<float, 4>> drawn = frames_at(options, input_, {1.0, 1.05, 1.2, 1.25, 3.0});
  // At 1.25, for example, slot 0 was written at 1.2 (age 0.05) and slot 1 at 1.0 (age 0.25).
  const float ages[5][2] = {{0, 0}, {0.05f, 0.05f}, {0, 0.2f}, {0.05f, 0.25f}, {0, 0}};
  for (int i = 0; i < 5; ++i) {
    EXPECT_NEAR(drawn[i][0], ages[i][0], 1e-5) << "frame " << i;
    EXPECT_NEAR(drawn[i][1], ages[i][1], 1e-5) << "frame " << i;
    EXPECT_EQ(drawn[i][2], 2.0f);
    EXPECT_NEAR(drawn[i][3], 200.0f / 255, 1e-3) << "the captured input";
  }
}

TEST_F(Frames, StateMemoryFeedsItselfAndStartsEmptyAfterAPause) {
  PipeOptions options;
  options.useState = true;
  options.text = R"(
vec4 fxState(vec2 uv) { return stateCell(uv) + vec4(stateDt, 1.0, 0.0, 0.0); }
void main() { fragColor = stateAt(fxUV0); }
)";
  // 1.0 starts empty at 1/60 s; 1.02 steps 0.02; 1.021 is held to 1/240; 2.5 follows a pause.
  const std::vector<std::array<float, 4>> drawn = frames_at(options, input_, {1.0, 1.02, 1.021, 2.5});
  // Each frame adds stateDt to red and 1 to green. 1.021 - 1.02 = 0.001 is raised to 1/240, and
  // the pause before 2.5 empties the state, so red is 1/60 again.
  const float sums[4] = {1.0f / 60, 1.0f / 60 + 0.02f, 1.0f / 60 + 0.02f + 1.0f / 240, 1.0f / 60};
  const float counts[4] = {1, 2, 3, 1};
  for (int i = 0; i < 4; ++i) {
    EXPECT_NEAR(drawn[i][0], sums[i], 1e-4) << "frame " << i;
    EXPECT_EQ(drawn[i][1], counts[i]) << "frame " << i;
  }
}

TEST_F(Frames, TheHostsGLStateIsKeptThroughEveryPass) {
  PipeOptions options;
  options.text = R"(
vec4 fxPre(vec2 uv) { return vec4(uv, 0.0, 1.0); }
vec4 fxState(vec2 uv) { return stateAt(uv) * 0.5 + preAt(uv) * 0.5; }
void main() { fragColor = texture(inputTexture, i_uv) * 0.5 + echoAt(1, fxUV) * 0.25 + stateAt(fxUV) * 0.25; }
)";
  // Every optional pass is on (pre-pass, state, two history frames, 50% scale and the reveal), so
  // each one's GL calls are checked.
  options.usePrePass = true;
  options.useState = true;
  options.historyFrames = 2;
  Dispatcher d{pipe_description(options)};
  TestHost host = host_for(d);
  FFInstanceID id = host.instantiate(480, 16);
  ASSERT_NE(id, nullptr);
  set(d, id, "Render_Scale", 3);
  set(d, id, "Motion_Mode", 1);  // the reveal runs too

  FloatTarget target(48, 32);
  target.bind();
  // An odd viewport, the same texture bound on several units and unit 3 left active, so any state
  // a pass fails to restore shows up in the comparison.
  glViewport(2, 3, 40, 24);
  const GLuint other = tv_test::make_input_texture(1, 1, {{1, 2, 3, 4}});
  for (GLenum unit : {GL_TEXTURE0, GL_TEXTURE5, GL_TEXTURE9, GL_TEXTURE15}) {
    glActiveTexture(unit);
    glBindTexture(GL_TEXTURE_2D, other);
  }
  glActiveTexture(GL_TEXTURE3);
  const tv_test::GLState before = tv_test::capture_gl_state();
  FFGLTextureStruct* inputs[1] = {&host.input};
  ProcessOpenGLStruct frame{1, inputs, target.framebuffer};
  for (int i = 0; i < 3; ++i) {
    // The times 1.0, 1.2 and 1.4 run the passes cold and then warm.
    host.set_time(id, 1.0 + 0.2 * i);
    ASSERT_EQ(d.call(FF_PROCESS_OPENGL, mixed_pointer(&frame), id).UIntValue, FF_SUCCESS);
    EXPECT_EQ(tv_test::capture_gl_state(), before) << "frame " << i;
  }
  ASSERT_NE(effect(id).pipelineState().scaled.target, nullptr);
  // made() shows that the reveal targets exist, so the reveal did run.
  ASSERT_TRUE(effect(id).pipelineState().stabiliser.reveal.made());
  EXPECT_EQ(host.deinstantiate(id), FF_SUCCESS);
  // Unbinds the texture from each unit before it is deleted.
  for (GLenum unit : {GL_TEXTURE0, GL_TEXTURE5, GL_TEXTURE9, GL_TEXTURE15}) {
    glActiveTexture(unit);
    glBindTexture(GL_TEXTURE_2D, 0);
  }
  glActiveTexture(GL_TEXTURE0);
  glDeleteTextures(1, &other);
}

// GL objects alive on the context, counted by name.
int live_gl_objects() {
  // Counts names 1 to 4095 only. Each glIs call adds 1 for a name of its kind, so a name is
  // counted once per kind it names.
  int count = 0;
  for (GLuint name = 1; name < 4096; ++name) {
    count += glIsTexture(name) + glIsFramebuffer(name) + glIsProgram(name) + glIsBuffer(name) + glIsVertexArray(name);
  }
  return count;
}

TEST_F(Frames, RepeatedInstancesLeaveNoGLObjectsBehind) {
  PipeOptions options;
  options.text = R"(
vec4 fxPre(vec2 uv) { return vec4(uv, 0.0, 1.0); }
vec4 fxState(vec2 uv) { return stateAt(uv) * 0.5 + preAt(uv) * 0.5; }
void main() { fragColor = texture(inputTexture, i_uv) * 0.5 + echoAt(1, fxUV) * 0.25 + stateAt(fxUV) * 0.25; }
)";
  options.usePrePass = true;
  options.useState = true;
  options.historyFrames = 2;
  Dispatcher d{pipe_description(options)};
  TestHost host = host_for(d);
  FloatTarget target(32, 32);
  // One instance stays for the whole test, so the shared programs stay compiled. A flat stored
  // viewport keeps the fields small.
  FFInstanceID keeper = host.instantiate(480, 16);
  ASSERT_NE(keeper, nullptr);
  ASSERT_EQ(host.process(keeper, target), FF_SUCCESS);
  // Counted after the keeper's first frame, so its targets and the shared programs are already in
  // the baseline.
  const int before = live_gl_objects();
  for (int cycle = 0; cycle < 200; ++cycle) {
    FFInstanceID id = host.instantiate(480, 16);
    ASSERT_NE(id, nullptr);
    set(d, id, "Render_Scale", cycle % 2 ? 3.0f : 0.0f);
    host.set_time(id, cycle * 0.2);
    ASSERT_EQ(host.process(id, target), FF_SUCCESS);
    ASSERT_EQ(host.deinstantiate(id), FF_SUCCESS);
  }
  // 200 cycles must leave exactly the baseline count.
  EXPECT_EQ(live_gl_objects(), before);
  EXPECT_EQ(host.deinstantiate(keeper), FF_SUCCESS);
}

}  // namespace
}  // namespace pipeline_test
