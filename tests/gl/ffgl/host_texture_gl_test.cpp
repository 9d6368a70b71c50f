// Which names the host hands over are live 2D textures, told without leaving an error or a binding.
#include "ffgl/host_texture.h"

#include <gtest/gtest.h>

#include "tests/support/gl_test.h"

namespace {

using HostTexture = tv_test::GLTest;

// Creates a texture name on the given target and unbinds it again. Only 2D, 3D and rectangle
// targets get level 0 storage (4 by 2, and 2 deep for 3D), allocated without data.
GLuint make(GLenum target) {
  GLuint name = 0;
  glGenTextures(1, &name);
  glBindTexture(target, name);
  if (target == GL_TEXTURE_2D) glTexImage2D(target, 0, GL_RGBA8, 4, 2, 0, GL_RGBA, GL_UNSIGNED_BYTE, nullptr);
  if (target == GL_TEXTURE_3D) glTexImage3D(target, 0, GL_RGBA8, 4, 2, 2, 0, GL_RGBA, GL_UNSIGNED_BYTE, nullptr);
  if (target == GL_TEXTURE_RECTANGLE) glTexImage2D(target, 0, GL_RGBA8, 4, 2, 0, GL_RGBA, GL_UNSIGNED_BYTE, nullptr);
  glBindTexture(target, 0);
  return name;
}

TEST_F(HostTexture, OnlyA2DTextureWithAnImageIsLive) {
  // These three names fail in different ways: one names a deleted texture, one was generated but
  // never bound so no object exists for it, and one was bound as 2D but never given an image.
  GLuint deleted = make(GL_TEXTURE_2D), unbound = 0, noImage = 0;
  glDeleteTextures(1, &deleted);
  glGenTextures(1, &unbound);
  glGenTextures(1, &noImage);
  glBindTexture(GL_TEXTURE_2D, noImage);
  glBindTexture(GL_TEXTURE_2D, 0);
  const GLuint live = make(GL_TEXTURE_2D), volume = make(GL_TEXTURE_3D), rectangle = make(GL_TEXTURE_RECTANGLE);
  const struct {
    const char* what;
    GLuint name;
    bool live;
  } cases[] = {
      {"a 2D texture", live, true},    {"0", 0, false},
      {"deleted", deleted, false},     {"never made", 4242424, false},
      {"never bound", unbound, false}, {"2D without an image", noImage, false},
      {"3D", volume, false},           {"rectangle", rectangle, false},
  };
  // The host's texture sits on units 3 and 0 while unit 3 is active; a check that bound anything
  // to probe a name would change this and break the state comparison.
  const GLuint hosts = make(GL_TEXTURE_2D);
  glActiveTexture(GL_TEXTURE3);
  glBindTexture(GL_TEXTURE_2D, hosts);
  glActiveTexture(GL_TEXTURE0);
  glBindTexture(GL_TEXTURE_2D, hosts);
  glActiveTexture(GL_TEXTURE3);
  const tv_test::GLState before = tv_test::capture_gl_state();
  for (const auto& c : cases) {
    // Each case must get the right answer and also leave no error and no change in bindings.
    EXPECT_EQ(ffgl::is_live_2d_texture(c.name), c.live) << c.what;
    EXPECT_EQ(glGetError(), static_cast<GLenum>(GL_NO_ERROR)) << c.what;
    EXPECT_EQ(tv_test::capture_gl_state(), before) << c.what;
  }
  // A live texture does not touch the error flags: the host's pending error is still there.
  glEnable(GL_TEXTURE_2D);
  // The invalid enable above leaves GL_INVALID_ENUM pending, and the check must neither clear that
  // error nor replace it.
  EXPECT_TRUE(ffgl::is_live_2d_texture(live));
  EXPECT_EQ(glGetError(), static_cast<GLenum>(GL_INVALID_ENUM));

  // Unit 3 is still active here, so its binding is cleared first and unit 0's after.
  glBindTexture(GL_TEXTURE_2D, 0);
  glActiveTexture(GL_TEXTURE0);
  glBindTexture(GL_TEXTURE_2D, 0);
  for (GLuint name : {unbound, noImage, live, volume, rectangle, hosts}) glDeleteTextures(1, &name);
}

}  // namespace
