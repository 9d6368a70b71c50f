// The built plugin library loaded as a host loads it, run for real: Face, its tint and scan lines
// off and no faces found, draws its input unchanged and leaves the host's GL state alone.
#include <dlfcn.h>
#include <gtest/gtest.h>

#include <optional>

#include "ffgl/abi.h"
#include "ffgl/mixed.h"
#include "tests/support/gl_test.h"
#include "tests/support/host_harness.h"

namespace {

using namespace ffgl;

// SetUp loads the built plugin the way a host would, and RTLD_NOW resolves every symbol up front,
// so a broken library fails here rather than midway through a test. TearDown closes the library
// only if it was opened.
class FacePlugin : public tv_test::GLTest {
 protected:
  void SetUp() override {
    GLTest::SetUp();
    library_ = dlopen(TV_PLUGIN_PATH, RTLD_NOW | RTLD_LOCAL);
    ASSERT_NE(library_, nullptr) << dlerror();
    plugMain_ = reinterpret_cast<PlugMainFn>(dlsym(library_, "plugMain"));
    ASSERT_NE(plugMain_, nullptr);
  }
  void TearDown() override {
    if (library_) dlclose(library_);
  }

  void* library_ = nullptr;
  PlugMainFn plugMain_ = nullptr;
};

TEST_F(FacePlugin, DrawsAPaddedInputUnchangedThroughPlugMain) {
  // The 4 x 4 texture is magenta padding except the top-left 2 x 2 image; indices 0, 1, 4 and 5
  // are pixels (0,0), (1,0), (0,1) and (1,1). Any magenta in the output would mean the plugin
  // sampled the padding.
  std::vector<std::array<unsigned char, 4>> texels(16, {255, 0, 255, 255});
  texels[0] = {10, 20, 30, 255};
  texels[1] = {40, 50, 60, 255};
  texels[4] = {70, 80, 90, 128};
  texels[5] = {40, 44, 48, 64};
  const GLuint input_texture = tv_test::make_input_texture(4, 4, texels);
  std::optional<tv_test::FloatTarget> target;
  target.emplace(2, 2);
  // A 0.5 clear makes any pixel the plugin failed to write differ from every expected value.
  target->clear(0.5f);
  // Making unit 2 active, rather than the default unit, lets the state comparison show whether the
  // plugin restores the active texture unit.
  glActiveTexture(GL_TEXTURE2);
  const tv_test::GLState before = tv_test::capture_gl_state();

  // FF_SUCCESS is 0, so success comes back as a null pointer value.
  ASSERT_EQ(plugMain_(FF_INITIALISE_V2, mixed_uint(0), nullptr).PointerValue, nullptr);
  FFGLViewportStruct viewport{0, 0, 2, 2};
  FFMixed instance = plugMain_(FF_INSTANTIATE_GL, mixed_pointer(&viewport), nullptr);
  ASSERT_NE(reinterpret_cast<uintptr_t>(instance.PointerValue), uintptr_t{FF_FAIL});
  for (FFUInt32 untinted : {2u, 12u}) {  // Tint, Scanlines
    SetParameterStruct off{untinted, mixed_float(0.0f)};
    EXPECT_EQ(plugMain_(FF_SET_PARAMETER, mixed_pointer(&off), instance.PointerValue).UIntValue, FF_SUCCESS);
  }
  double seconds = 0.5;
  EXPECT_EQ(plugMain_(FF_SET_TIME, mixed_pointer(&seconds), instance.PointerValue).UIntValue, FF_SUCCESS);
  // The image is 2 x 2 inside a 4 x 4 hardware texture.
  FFGLTextureStruct input{2, 2, 4, 4, input_texture};
  FFGLTextureStruct* inputs[1] = {&input};
  ProcessOpenGLStruct frame{1, inputs, target->framebuffer};
  EXPECT_EQ(plugMain_(FF_PROCESS_OPENGL, mixed_pointer(&frame), instance.PointerValue).UIntValue, FF_SUCCESS);
  EXPECT_EQ(tv_test::capture_gl_state(), before);
  EXPECT_EQ(plugMain_(FF_DEINSTANTIATE_GL, mixed_uint(0), instance.PointerValue).UIntValue, FF_SUCCESS);
  EXPECT_EQ(plugMain_(FF_DEINITIALISE, mixed_uint(0), nullptr).PointerValue, nullptr);

  const struct {
    int x, y;
    std::array<float, 4> rgba;
  } expected[] = {
      {0, 0, {10, 20, 30, 255}}, {1, 0, {40, 50, 60, 255}}, {0, 1, {70, 80, 90, 128}}, {1, 1, {40, 44, 48, 64}}};
  for (const auto& e : expected) {
    const std::array<float, 4> got = target->pixel(e.x, e.y);
    for (int c = 0; c < 4; ++c) EXPECT_NEAR(got[c] * 255.0f, e.rgba[c], 0.01f) << e.x << "," << e.y << " channel " << c;
  }
  // Destroying the target and restoring the default framebuffer and unit 0 keeps later tests from
  // inheriting this test's state.
  target.reset();
  glBindFramebuffer(GL_FRAMEBUFFER, 0);
  glActiveTexture(GL_TEXTURE0);
  glDeleteTextures(1, &input_texture);
}

}  // namespace
