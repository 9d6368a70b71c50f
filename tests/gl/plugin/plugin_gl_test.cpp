// Instances driven through the dispatcher in a real GL context: programs, uniforms, frames, failure
// paths and the host's GL state.
#include <gtest/gtest.h>

#include <optional>

#include <string>
#include <vector>

#include "ffgl/program_cache.h"
#include "ffgl/program_text.h"
#include "ffgl/shader_compiler.h"
#include "platform/log.h"
#include "tests/support/gl_test.h"
#include "tests/support/host_harness.h"
#include "tests/support/kinds_effect.h"
#include "tests/support/readback_effect.h"

namespace {

using namespace ffgl;
using namespace tv_test;

// Fixture whose SetUp runs GLTest's setup first, then makes a 6 x 1 float target and a 2 x 2 input
// texture that host_ passes to each frame; TearDown deletes both and rebinds the default
// framebuffer.
class PluginGL : public GLTest {
 protected:
  void SetUp() override {
    GLTest::SetUp();
    // Six pixels by one: the tests read pixels 0 to 4 back as values the effect writes, and pixel
    // 5 is never checked.
    target_.emplace(6, 1);
    inputTexture_ = make_input_texture(2, 2, {{10, 20, 30, 255}, {40, 50, 60, 255}, {70, 80, 90, 255}, {0, 0, 0, 0}});
    // In FFGL order these are width, height, hardware width and hardware height, all 2, so the
    // picture fills the whole texture.
    host_.input = {2, 2, 2, 2, inputTexture_};
  }
  void TearDown() override {
    glDeleteTextures(1, &inputTexture_);
    target_.reset();
    glBindFramebuffer(GL_FRAMEBUFFER, 0);
  }

  // Turns the opaque id back into the CFFGLPlugin it points to, then down to ffgl::Plugin to read
  // the program handle that the sharing test compares between instances.
  GLuint main_program(FFInstanceID id) {
    return dynamic_cast<ffgl::Plugin*>(static_cast<CFFGLPlugin*>(id))->mainProgram();
  }

  // Declared before host_ so it is constructed first, since host_ is built from it.
  Dispatcher dispatcher_{kinds_description(kReadbackText)};
  TestHost host_{dispatcher_};
  std::optional<FloatTarget> target_;  // made once the context exists
  GLuint inputTexture_ = 0;
};

// Reads back the frame number from pixel 0's blue, the tempo from pixel 0's alpha and the phase
// from pixel 1's blue. Beat info set between frames shows on the next frame, while the counter
// keeps going: 1 then 2.
TEST_F(PluginGL, FirstFramesCountFromOneAndBeatIs120AndPhase0UntilTheHostSetsThem) {
  FFInstanceID id = host_.instantiate(640, 360);
  ASSERT_NE(id, nullptr);
  ASSERT_EQ(host_.process(id, *target_), FF_SUCCESS);
  EXPECT_EQ(target_->pixel(0)[2], 1.0f);
  EXPECT_EQ(target_->pixel(0)[3], 120.0f);
  EXPECT_EQ(target_->pixel(1)[2], 0.0f);

  // In FFGL's struct the tempo comes first and the bar phase second, so 97.5 should appear as the
  // tempo and 0.75 as the phase.
  SetBeatinfoStruct beat{97.5f, 0.75f};
  EXPECT_EQ(dispatcher_.call(FF_SET_BEATINFO, ptr(&beat), id).UIntValue, FF_SUCCESS);
  ASSERT_EQ(host_.process(id, *target_), FF_SUCCESS);
  EXPECT_EQ(target_->pixel(0)[2], 2.0f);
  EXPECT_EQ(target_->pixel(0)[3], 97.5f);
  EXPECT_EQ(target_->pixel(1)[2], 0.75f);
  EXPECT_EQ(host_.deinstantiate(id), FF_SUCCESS);
}

TEST_F(PluginGL, ResolutionFollowsAResizeFromTheNextFrame) {
  FFInstanceID id = host_.instantiate(640, 360);
  ASSERT_EQ(host_.process(id, *target_), FF_SUCCESS);
  EXPECT_EQ(target_->pixel(1)[0], 640.0f);
  EXPECT_EQ(target_->pixel(1)[1], 360.0f);
  // The 10, 20 offset does not reach pixel 1; only the 1920 x 1080 size does.
  FFGLViewportStruct resized{10, 20, 1920, 1080};
  EXPECT_EQ(dispatcher_.call(FF_RESIZE, ptr(&resized), id).UIntValue, FF_SUCCESS);
  ASSERT_EQ(host_.process(id, *target_), FF_SUCCESS);
  EXPECT_EQ(target_->pixel(1)[0], 1920.0f);
  EXPECT_EQ(target_->pixel(1)[1], 1080.0f);
  host_.deinstantiate(id);
}

// Pixel 1's alpha holds Spacing, default 34. Pixel 2 holds Style, ShowLabels, Flash and Kick,
// default 1, 1, 0, 0. Pixel 3 holds the tint, and pixel 4 the glow with its alpha. After the
// second batch of sets, pixel 2 reads 2, 0, 1, 1.
TEST_F(PluginGL, ParametersReachTheirUniformsWithDefaultsFirstAndTriggersFallBackAfterAFrame) {
  FFInstanceID id = host_.instantiate(64, 64);
  ASSERT_EQ(host_.process(id, *target_), FF_SUCCESS);
  EXPECT_EQ(target_->pixel(1)[3], 34.0f);
  EXPECT_EQ(target_->pixel(2), (std::array<float, 4>{1, 1, 0, 0}));
  EXPECT_EQ(target_->pixel(3), (std::array<float, 4>{0.1f, 0.2f, 0.3f, 0}));
  EXPECT_EQ(target_->pixel(4), (std::array<float, 4>{0.5f, 0.6f, 0.7f, 0.8f}));

  set_float(dispatcher_, id, kSpacing, 12.5f);
  set_float(dispatcher_, id, kStyle, 2.0f);
  set_float(dispatcher_, id, kShowLabels, 0.0f);
  set_float(dispatcher_, id, kFlash, 1.0f);
  set_float(dispatcher_, id, kKick, 1.0f);
  set_float(dispatcher_, id, kTintBlue, 0.9f);
  set_float(dispatcher_, id, kGlowAlpha, 0.25f);
  ASSERT_EQ(host_.process(id, *target_), FF_SUCCESS);
  EXPECT_EQ(target_->pixel(1)[3], 12.5f);
  EXPECT_EQ(target_->pixel(2), (std::array<float, 4>{2, 0, 1, 1}));
  EXPECT_EQ(target_->pixel(3), (std::array<float, 4>{0.1f, 0.2f, 0.9f, 0}));
  EXPECT_EQ(target_->pixel(4), (std::array<float, 4>{0.5f, 0.6f, 0.7f, 0.25f}));

  // On the third frame pixel 2 reads 0, 0, 1, 0. Style 3 maps to element 0, ShowLabels stays 0,
  // Flash stays 1 and Kick has dropped back to 0.
  set_float(dispatcher_, id, kStyle, 3.0f);  // beyond the elements: element 0
  ASSERT_EQ(host_.process(id, *target_), FF_SUCCESS);
  EXPECT_EQ(target_->pixel(2), (std::array<float, 4>{0, 0, 1, 0}));  // the event holds, the trigger fell back
  EXPECT_EQ(get_float(dispatcher_, id, kKick), 0.0f);
  host_.deinstantiate(id);
}

// Texels 0, 1, 4 and 5 are the first two of the first two rows of a 4-wide texture. The 2 x 2
// output samples at u = 0.25 and 0.75 times maxUV 0.5, that is 0.125 and 0.375, which are those
// texel centres. Any magenta in the result would mean sampling went past maxUV.
TEST_F(PluginGL, InputIsSampledThroughMaxUV) {
  // A 2 x 2 picture in the bottom-left of a 4 x 4 texture; the effect draws it over the whole output.
  std::vector<std::array<unsigned char, 4>> texels(16, {255, 0, 255, 255});
  texels[0] = {10, 20, 30, 255};
  texels[1] = {40, 50, 60, 255};
  texels[4] = {70, 80, 90, 255};
  texels[5] = {100, 110, 120, 255};
  GLuint padded = make_input_texture(4, 4, texels);
  // Picture 2 x 2 inside a 4 x 4 hardware texture, so maxUV is 0.5 on both axes.
  host_.input = {2, 2, 4, 4, padded};
  // A separate dispatcher and host using the default description; plain shares the padded input.
  Dispatcher passthrough{kinds_description()};
  TestHost plain{passthrough, host_.input};
  FloatTarget out(2, 2);
  FFInstanceID id = plain.instantiate(2, 2);
  ASSERT_EQ(plain.process(id, out), FF_SUCCESS);
  const struct {
    int x, y;
    float r;
  } expected[] = {{0, 0, 10}, {1, 0, 40}, {0, 1, 70}, {1, 1, 100}};
  // The float target holds 0 to 1, so each value is scaled back to a byte before it is compared
  // with the texel value.
  for (const auto& e : expected) EXPECT_NEAR(out.pixel(e.x, e.y)[0] * 255.0f, e.r, 0.01f) << e.x << "," << e.y;
  plain.deinstantiate(id);
  glDeleteTextures(1, &padded);
}

TEST_F(PluginGL, AFrameWithoutAnInputFailsAndDrawsNothing) {
  FFInstanceID id = host_.instantiate(64, 64);
  // Cleared to -7 so that any write by a failing frame would show.
  target_->clear(-7.0f);
  FFGLTextureStruct* null_input[1] = {nullptr};
  FFGLTextureStruct* inputs[1] = {&host_.input};
  // Each frame is refused: zero inputs, a null input array, and an array whose one entry is null.
  const ProcessOpenGLStruct frames[] = {
      {0, inputs, target_->framebuffer}, {1, nullptr, target_->framebuffer}, {1, null_input, target_->framebuffer}};
  for (const ProcessOpenGLStruct& frame : frames) {
    EXPECT_EQ(dispatcher_.call(FF_PROCESS_OPENGL, ptr(&frame), id).UIntValue, FF_FAIL);
  }
  // No ProcessOpenGLStruct at all fails as well.
  EXPECT_EQ(dispatcher_.call(FF_PROCESS_OPENGL, none(), id).UIntValue, FF_FAIL);
  for (int x = 0; x < target_->width; ++x) EXPECT_EQ(target_->pixel(x)[0], -7.0f);
  host_.deinstantiate(id);
}

// Binds a program, vertex array, array buffer, textures on units 0 and 5, a viewport and a
// non-default active unit. Whatever capture_gl_state records must then match after instantiation,
// after a frame, after de-instantiation and after a failed instantiation.
TEST_F(PluginGL, TheHostsGLStateIsLeftAsItWasFound) {
  // A host with plenty bound: its own program, vertex array, buffer, textures on several units.
  const GLuint host_program = compile_program(kVertexText, "#version 410 core\nout vec4 c;\nvoid main(){c=vec4(1);}\n");
  ASSERT_NE(host_program, 0u);
  GLuint vao = 0, buffer = 0;
  glGenVertexArrays(1, &vao);
  glGenBuffers(1, &buffer);
  GLuint unit5_texture = make_input_texture(1, 1, {{1, 2, 3, 4}});
  target_->bind();
  glViewport(1, 0, 3, 1);
  glUseProgram(host_program);
  glBindVertexArray(vao);
  glBindBuffer(GL_ARRAY_BUFFER, buffer);
  glActiveTexture(GL_TEXTURE5);
  glBindTexture(GL_TEXTURE_2D, unit5_texture);
  glActiveTexture(GL_TEXTURE0);
  glBindTexture(GL_TEXTURE_2D, unit5_texture);
  // Unit 3 is left active rather than unit 0, so the plugin must also put back a non-default
  // active unit.
  glActiveTexture(GL_TEXTURE3);
  const GLState before = capture_gl_state();

  FFInstanceID id = host_.instantiate(64, 64);
  ASSERT_NE(id, nullptr);
  EXPECT_EQ(capture_gl_state(), before) << "after instantiation";
  FFGLTextureStruct* inputs[1] = {&host_.input};
  // Sent straight through the dispatcher, so the frame runs against exactly the state bound above.
  ProcessOpenGLStruct frame{1, inputs, target_->framebuffer};
  ASSERT_EQ(dispatcher_.call(FF_PROCESS_OPENGL, ptr(&frame), id).UIntValue, FF_SUCCESS);
  EXPECT_EQ(capture_gl_state(), before) << "after a frame";
  EXPECT_EQ(host_.deinstantiate(id), FF_SUCCESS);
  EXPECT_EQ(capture_gl_state(), before) << "after de-instantiation";

  Dispatcher broken{kinds_description("void main() { fragColor = nothing; }\n")};
  TestHost broken_host{broken};
  // Keeps the fragment shader error that the failed compile prints out of the test output.
  testing::internal::CaptureStdout();
  EXPECT_EQ(broken_host.instantiate(64, 64), nullptr);
  testing::internal::GetCapturedStdout();
  EXPECT_EQ(capture_gl_state(), before) << "after a failed instantiation";

  // Unbinds on units 0 and 5 before deleting, because the fixture's TearDown does not undo these
  // bindings.
  glUseProgram(0);
  glBindVertexArray(0);
  glBindBuffer(GL_ARRAY_BUFFER, 0);
  glBindTexture(GL_TEXTURE_2D, 0);
  glActiveTexture(GL_TEXTURE5);
  glBindTexture(GL_TEXTURE_2D, 0);
  glActiveTexture(GL_TEXTURE0);
  glBindTexture(GL_TEXTURE_2D, 0);
  glDeleteTextures(1, &unit5_texture);
  glDeleteBuffers(1, &buffer);
  glDeleteVertexArrays(1, &vao);
  glDeleteProgram(host_program);
}

// a and b use the same text, so they get one program with a use count of 2. c comes from a
// different description and gets its own program. Dropping a leaves b able to draw; dropping b
// takes the count to 0 and deletes the program, and c is unaffected.
TEST_F(PluginGL, InstancesWithTheSameTextShareOneProgramThatTheLastUserFrees) {
  FFInstanceID a = host_.instantiate(64, 64);
  FFInstanceID b = host_.instantiate(32, 32);
  ASSERT_NE(a, nullptr);
  ASSERT_NE(b, nullptr);
  const GLuint program = main_program(a);
  EXPECT_EQ(main_program(b), program);
  EXPECT_EQ(program_use_count(program), 2);

  Dispatcher other{kinds_description()};
  TestHost other_host{other, host_.input};
  FFInstanceID c = other_host.instantiate(64, 64);
  EXPECT_NE(main_program(c), program);

  host_.deinstantiate(a);
  EXPECT_EQ(program_use_count(program), 1);
  EXPECT_EQ(host_.process(b, *target_), FF_SUCCESS);
  host_.deinstantiate(b);
  EXPECT_EQ(program_use_count(program), 0);
  EXPECT_EQ(glIsProgram(program), GL_FALSE);
  EXPECT_EQ(other_host.process(c, *target_), FF_SUCCESS);
  other_host.deinstantiate(c);
  // A stale id is no longer an instance.
  EXPECT_EQ(host_.deinstantiate(a), FF_FAIL);
  EXPECT_EQ(host_.process(b, *target_), FF_FAIL);
}

// Covers three ways the fragment text can fail: an undefined name, a function that is declared but
// never defined, and two mains. Each must fail instantiation and print one message that starts
// with the prefix, carries the GL log and ends in a newline.
TEST_F(PluginGL, ABrokenEffectTextFailsInstantiationWithTheFragmentShaderMessage) {
  const struct {
    const char* text;
    const char* why;
  } broken[] = {
      {"void main() { fragColor = undefined_value; }\n", "compile error"},
      {"vec4 declared_only();\nvoid main() { fragColor = declared_only(); }\n", "link error"},
      {"void main() { fragColor = vec4(1.0); }\nvoid main() { }\n", "two mains"},
  };
  for (const auto& b : broken) {
    Dispatcher d{kinds_description(b.text)};
    TestHost broken_host{d};
    testing::internal::CaptureStdout();
    EXPECT_EQ(broken_host.instantiate(64, 64), nullptr) << b.why;
    const std::string out = testing::internal::GetCapturedStdout();
    // rfind from position 0 can only match at the start, so 0 means out begins with the prefix.
    EXPECT_EQ(out.rfind("Fragment Shader error: ", 0), 0u) << b.why << ": " << out;
    EXPECT_GT(out.size(), std::string("Fragment Shader error: \n").size()) << b.why << ": the GL log follows";
    EXPECT_EQ(out.back(), '\n');
  }
  // The failure leaves nothing behind that stops a good instance.
  FFInstanceID id = host_.instantiate(64, 64);
  ASSERT_NE(id, nullptr);
  EXPECT_EQ(host_.process(id, *target_), FF_SUCCESS);
  host_.deinstantiate(id);
}

TEST_F(PluginGL, AVertexShaderErrorIsReportedAsSuch) {
  testing::internal::CaptureStdout();
  EXPECT_EQ(compile_program("#version 410 core\nvoid main() { gl_Position = oops; }\n",
                            "#version 410 core\nout vec4 c;\nvoid main() { c = vec4(1.0); }\n"),
            0u);
  const std::string out = testing::internal::GetCapturedStdout();
  EXPECT_EQ(out.rfind("Vertex Shader error: ", 0), 0u) << out;
}

// At namespace scope because the log callback below captures nothing and can only reach it this
// way.
std::vector<std::string> host_lines;

// Three compiles of the same broken program yield exactly one host line and nothing on standard
// output, so a repeated identical error is logged once.
TEST_F(PluginGL, AShaderErrorReachesTheHostLogOnceInsteadOfStandardOutput) {
  platform::set_log_callback([](const char* line) { host_lines.emplace_back(line); });
  testing::internal::CaptureStdout();
  for (int instance = 0; instance < 3; ++instance) {
    EXPECT_EQ(compile_program("#version 410 core\nin vec4 vPosition;\nvoid main() { gl_Position = vPosition; }\n",
                              "#version 410 core\nout vec4 c;\nvoid main() { c = missing; }\n"),
              0u);
  }
  // Flushed while the callback is still set, so the expected line is delivered to host_lines.
  platform::flush_log();
  platform::set_log_callback(nullptr);
  EXPECT_EQ(testing::internal::GetCapturedStdout(), "");
  ASSERT_EQ(host_lines.size(), 1u);
  EXPECT_EQ(host_lines[0].rfind("Fragment Shader error: ", 0), 0u) << host_lines[0];
}

// A request with zero slots and a null array returns the number of pending events. A request with
// room returns FF_SUCCESS, fills the events and empties the queue, so the next count is 0.
TEST_F(PluginGL, PendingParameterEventsAreCountedThenHandedOver) {
  FFInstanceID id = host_.instantiate(64, 64);
  GetParamEventsStruct request{0, nullptr};
  EXPECT_EQ(dispatcher_.call(FF_GET_PARAMETER_EVENTS, ptr(&request), id).UIntValue, 0u);
  auto* effect = dynamic_cast<KindsEffect*>(static_cast<CFFGLPlugin*>(id));
  effect->setParamVisibility(kLogo, false, true);
  effect->setParamDisplayName(kCaption, "Words", true);
  EXPECT_EQ(dispatcher_.call(FF_GET_PARAMETER_EVENTS, ptr(&request), id).UIntValue, 2u);
  ParamEventStruct events[2] = {};
  request = {2, events};
  EXPECT_EQ(dispatcher_.call(FF_GET_PARAMETER_EVENTS, ptr(&request), id).UIntValue, FF_SUCCESS);
  EXPECT_EQ(request.numEvents, 2u);
  EXPECT_EQ(events[0].ParameterNumber, static_cast<FFUInt32>(kLogo));
  EXPECT_EQ(events[0].eventFlags, FF_EVENT_FLAG_VISIBILITY);
  // The visibility change is applied as well as reported.
  EXPECT_EQ(dispatcher_.call(FF_GET_PARAM_VISIBILITY, u32(kLogo), id).UIntValue, FF_FALSE);
  request = {0, nullptr};
  EXPECT_EQ(dispatcher_.call(FF_GET_PARAMETER_EVENTS, ptr(&request), id).UIntValue, 0u);
  host_.deinstantiate(id);
}

// A new instance starts disconnected and its first frame connects it; after that, FF_DISCONNECT
// and FF_CONNECT switch the state.
TEST_F(PluginGL, ConnectionFollowsTheHostAndTheFirstFrameConnects) {
  FFInstanceID id = host_.instantiate(64, 64);
  auto* plugin = static_cast<CFFGLPlugin*>(id);
  EXPECT_FALSE(plugin->connected());
  ASSERT_EQ(host_.process(id, *target_), FF_SUCCESS);
  EXPECT_TRUE(plugin->connected());
  EXPECT_EQ(dispatcher_.call(FF_DISCONNECT, none(), id).UIntValue, FF_SUCCESS);
  EXPECT_FALSE(plugin->connected());
  EXPECT_EQ(dispatcher_.call(FF_CONNECT, none(), id).UIntValue, FF_SUCCESS);
  EXPECT_TRUE(plugin->connected());
  host_.deinstantiate(id);
}

}  // namespace
