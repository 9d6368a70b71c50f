// Render targets, ping-pong pairs and the shared pool of output targets.
#include <gtest/gtest.h>

#include "framework/pipeline/render_target.h"
#include "framework/pipeline/target_pool.h"
#include "tests/support/gl_test.h"
#include "tests/support/grid.h"

namespace pipeline_test {
namespace {

using namespace framework::pipeline;

class Targets : public tv_test::GLTest {};

TEST_F(Targets, MadeWithTheirFormatFilteringAndWrapKeepingTheCallersBindings) {
  const tv_test::GLState before = tv_test::capture_gl_state();
  for (GLenum format : {kPicture, kField, kTable}) {
    RenderTarget t;
    ASSERT_TRUE(create_target(t, 7, 5, format));
    // Creating a target must leave every captured binding as the caller had it.
    EXPECT_EQ(tv_test::capture_gl_state(), before);
    glBindTexture(GL_TEXTURE_2D, t.texture);
    GLint value = 0;
    glGetTexLevelParameteriv(GL_TEXTURE_2D, 0, GL_TEXTURE_INTERNAL_FORMAT, &value);
    EXPECT_EQ(static_cast<GLenum>(value), format);
    glGetTexParameteriv(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, &value);
    EXPECT_EQ(value, GL_LINEAR);
    glGetTexParameteriv(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, &value);
    EXPECT_EQ(value, GL_CLAMP_TO_EDGE);
    // Restores the binding changed above, so the next format's state comparison starts equal.
    glBindTexture(GL_TEXTURE_2D, static_cast<GLuint>(before.texture2d[before.activeTexture - GL_TEXTURE0]));
    free_target(t);
    EXPECT_FALSE(t.made());
  }
}

TEST_F(Targets, ATargetBeyondTheImplementationsLimitIsNotMade) {
  GLint most = 0;
  glGetIntegerv(GL_MAX_TEXTURE_SIZE, &most);
  RenderTarget t;
  // One texel taller than GL_MAX_TEXTURE_SIZE allows.
  EXPECT_FALSE(create_target(t, 480, most + 1, kField));
  EXPECT_FALSE(t.made());
  EXPECT_EQ(t.texture, 0u);
  // Drains the errors the refused allocation left queued, so later checks do not see them.
  while (glGetError() != GL_NO_ERROR) {
  }
  // A zero width is refused as well.
  EXPECT_FALSE(create_target(t, 0, 10, kField));
}

TEST_F(Targets, PairsFlipAndRunTwoColdFrames) {
  PingPong pair;
  ASSERT_TRUE(create_pair(pair, 4, 4, kField, true));
  EXPECT_EQ(read_back(pair.newest()).texels[0], (Vec4{0, 0, 0, 0}));
  const float warm[] = {0, 0, 1, 1};
  // warm() reads 0 for the first two frames drawn and 1 after them; each advance makes the texture
  // just drawn the newest.
  for (float expected : warm) {
    const GLuint drawn = pair.next().texture;
    EXPECT_EQ(pair.warm(), expected);
    pair.advance();
    EXPECT_EQ(pair.newest().texture, drawn);
  }
  // restart returns the pair to its cold frames.
  pair.restart();
  EXPECT_EQ(pair.warm(), 0.0f);
  free_pair(pair);
  EXPECT_FALSE(pair.made());
}

TEST_F(Targets, PooledTargetsAreSharedPerSizeAndFormatAndFreedWithTheLastUse) {
  PooledTarget a, b, c;
  ASSERT_TRUE(hold_pooled_target(a, 64, 32, kPicture));
  ASSERT_TRUE(hold_pooled_target(b, 64, 32, kPicture));
  ASSERT_TRUE(hold_pooled_target(c, 64, 32, kField));
  EXPECT_EQ(a.target, b.target);
  EXPECT_NE(a.target, c.target);
  // a and b share one target, so it counts two uses.
  EXPECT_EQ(pooled_target_uses(a.target), 2);

  // Holding the same size again is free; a new size moves the hold.
  ASSERT_TRUE(hold_pooled_target(a, 64, 32, kPicture));
  EXPECT_EQ(pooled_target_uses(b.target), 2);
  // A new size releases a's hold on the shared target, leaving b as its only use.
  ASSERT_TRUE(hold_pooled_target(a, 48, 32, kPicture));
  EXPECT_EQ(pooled_target_uses(b.target), 1);

  const GLuint texture = b.target->texture;
  drop_pooled_target(b);
  EXPECT_EQ(b.target, nullptr);
  // b held the last use, so its texture is deleted.
  EXPECT_FALSE(glIsTexture(texture)) << "the last use frees the target";
  drop_pooled_target(a);
  drop_pooled_target(c);
  drop_pooled_target(c);  // dropping nothing is harmless
}

}  // namespace
}  // namespace pipeline_test
