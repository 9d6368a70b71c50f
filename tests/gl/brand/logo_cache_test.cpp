// The shared logo records on a real GL context: what is uploaded once the loader thread has the
// picture, who shares it, when it goes, and what a file that cannot be a logo leaves behind.
#include <gtest/gtest.h>

#include <array>
#include <chrono>
#include <thread>
#include <vector>

#include "brand/logo_cache.h"
#include "brand/logo_path.h"
#include "tests/support/gl_test.h"
#include "tests/support/logo_files.h"

namespace {

using namespace brand;
using brand_test::Rgba;
using brand_test::TempFolder;

// Reads one level's width or height. It binds the texture on the active unit and then restores the
// previous 2D binding, so the state checks stay valid.
GLint level_size(GLuint texture, GLint level, GLenum what) {
  GLint previous = 0, value = 0;
  glGetIntegerv(GL_TEXTURE_BINDING_2D, &previous);
  glBindTexture(GL_TEXTURE_2D, texture);
  glGetTexLevelParameteriv(GL_TEXTURE_2D, level, what, &value);
  glBindTexture(GL_TEXTURE_2D, static_cast<GLuint>(previous));
  return value;
}

// Reads a whole level as RGBA bytes, top to bottom as stored. Afterwards the pack alignment goes
// back to 4, the GL default, and the old binding is restored.
std::vector<Rgba> texels(GLuint texture, GLint level) {
  const GLint w = level_size(texture, level, GL_TEXTURE_WIDTH), h = level_size(texture, level, GL_TEXTURE_HEIGHT);
  std::vector<Rgba> out(static_cast<size_t>(w) * h);
  GLint previous = 0;
  glGetIntegerv(GL_TEXTURE_BINDING_2D, &previous);
  glBindTexture(GL_TEXTURE_2D, texture);
  glPixelStorei(GL_PACK_ALIGNMENT, 1);
  glGetTexImage(GL_TEXTURE_2D, level, GL_RGBA, GL_UNSIGNED_BYTE, out.data());
  glPixelStorei(GL_PACK_ALIGNMENT, 4);
  glBindTexture(GL_TEXTURE_2D, static_cast<GLuint>(previous));
  return out;
}

// Takes the loader's answer for logo, looking a bounded number of times.
bool arrive(LogoTexture& logo) {
  // Checks up to 20000 times, 1 ms apart. take_decoded_logo turns true only on the look that takes
  // the loader's answer.
  for (int look = 0; look < 20000; ++look) {
    if (take_decoded_logo(logo)) return true;
    std::this_thread::sleep_for(std::chrono::milliseconds(1));
  }
  return false;
}

class LogoCacheGL : public tv_test::GLTest {};

TEST_F(LogoCacheGL, UploadsThePremultipliedPictureTopRowFirstWithMipmapsAndLeavesTheBindingsAlone) {
  TempFolder temp;
  const std::string path = temp.file("logo.png");
  // Top half opaque red, bottom half half-transparent white.
  brand_test::write_picture(path, 8, 4, [](int, int y) {
    // The file's top rows 0 and 1 are opaque red; rows 2 and 3 are white at alpha 128.
    return y < 2 ? Rgba{255, 0, 0, 255} : Rgba{255, 255, 255, 128};
  });
  // Host state the cache must not disturb: a texture bound on unit 13, unit 3 active and an unpack
  // alignment of 8.
  GLuint host = 0;
  glGenTextures(1, &host);
  glActiveTexture(GL_TEXTURE13);
  glBindTexture(GL_TEXTURE_2D, host);
  glActiveTexture(GL_TEXTURE3);
  glPixelStorei(GL_UNPACK_ALIGNMENT, 8);
  const tv_test::GLState before = tv_test::capture_gl_state();

  LogoTexture* logo = acquire_logo(path, logo_file_stamp(path));
  ASSERT_NE(logo, nullptr);
  // The picture is decoded on the loader thread, so a fresh record is not loaded yet.
  EXPECT_FALSE(logo->loaded);
  EXPECT_EQ(tv_test::capture_gl_state(), before);
  ASSERT_TRUE(arrive(*logo));
  EXPECT_FALSE(take_decoded_logo(*logo)) << "the answer is taken once";
  EXPECT_EQ(tv_test::capture_gl_state(), before);
  GLint alignment = 0;
  glGetIntegerv(GL_UNPACK_ALIGNMENT, &alignment);
  EXPECT_EQ(alignment, 8);
  // Puts the unpack alignment back to the default once it has been checked.
  glPixelStorei(GL_UNPACK_ALIGNMENT, 4);

  EXPECT_TRUE(logo->loaded);
  EXPECT_EQ(logo->decode, nullptr);
  EXPECT_EQ(logo->height, 4);
  // The aspect is width over height: 8 / 4 = 2.
  EXPECT_FLOAT_EQ(logo->aspect, 2.0f);
  EXPECT_EQ(logo->useCount, 1);
  EXPECT_EQ(logo->context, gl::current_context_key());
  const std::vector<Rgba> base = texels(logo->texture, 0);
  ASSERT_EQ(base.size(), 32u);
  EXPECT_EQ(base[0], (Rgba{255, 0, 0, 255}));  // first row of the file, first row of the texture
  // Last texel, from the file's bottom row: white at alpha 128, premultiplied, gives 255 x 128 /
  // 255 = 128 on every channel.
  EXPECT_EQ(base[31], (Rgba{128, 128, 128, 128}));
  // The mip chain runs 8 x 4, 4 x 2, 2 x 1 and ends at 1 x 1 on level 3.
  EXPECT_EQ(level_size(logo->texture, 3, GL_TEXTURE_WIDTH), 1);  // 8 x 4 down to 1 x 1
  GLint minFilter = 0;
  glBindTexture(GL_TEXTURE_2D, logo->texture);
  glGetTexParameteriv(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, &minFilter);
  glBindTexture(GL_TEXTURE_2D, 0);
  EXPECT_EQ(minFilter, GL_LINEAR_MIPMAP_LINEAR);

  release_logo(logo);
  // release_logo clears the caller's pointer as well as letting go of the record.
  EXPECT_EQ(logo, nullptr);
  glActiveTexture(GL_TEXTURE13);
  glBindTexture(GL_TEXTURE_2D, 0);
  glActiveTexture(GL_TEXTURE0);
  glDeleteTextures(1, &host);
}

TEST_F(LogoCacheGL, UsersOfOneFileShareOneTextureUntilTheLastLetsGo) {
  TempFolder temp;
  const std::string path = temp.file("logo.png");
  brand_test::write_solid(path, 4, 4, {0, 0, 255, 255});
  const int64_t stamp = logo_file_stamp(path);
  LogoTexture* first = acquire_logo(path, stamp);
  LogoTexture* second = acquire_logo(path, stamp);
  ASSERT_EQ(first, second);
  EXPECT_EQ(first->useCount, 2);
  const GLuint texture = first->texture;

  // Another stamp of the same path is another picture.
  LogoTexture* rewritten = acquire_logo(path, stamp + 1);
  EXPECT_NE(rewritten, first);
  EXPECT_NE(rewritten->texture, texture);
  release_logo(rewritten);

  release_logo(first);
  // The second holder keeps the texture alive after the first release.
  EXPECT_TRUE(glIsTexture(texture));
  EXPECT_EQ(second->useCount, 1);
  LogoTexture* again = acquire_logo(path, stamp);
  // While one holder remains, the same path and stamp return the existing record.
  EXPECT_EQ(again, second);
  release_logo(again);
  release_logo(second);
  // The last release deletes the texture.
  EXPECT_FALSE(glIsTexture(texture));
}

TEST_F(LogoCacheGL, ATextureDeletedBehindTheCachesBackIsNeverReused) {
  TempFolder temp;
  const std::string path = temp.file("logo.png");
  brand_test::write_solid(path, 4, 4, {0, 255, 0, 255});
  const int64_t stamp = logo_file_stamp(path);
  LogoTexture* stale = acquire_logo(path, stamp);
  // The texture is deleted directly, without the cache knowing.
  glDeleteTextures(1, &stale->texture);
  LogoTexture* fresh = acquire_logo(path, stamp);
  EXPECT_NE(fresh, stale);
  EXPECT_TRUE(glIsTexture(fresh->texture));
  EXPECT_EQ(fresh->useCount, 1);
  // GL may give the new texture the old name: the stale record stops claiming it, so letting go
  // of it deletes nothing.
  EXPECT_EQ(stale->texture, 0u);
  release_logo(stale);
  EXPECT_TRUE(glIsTexture(fresh->texture));
  release_logo(fresh);
}

TEST_F(LogoCacheGL, FilesThatCannotBeALogoGiveOneTransparentTexel) {
  TempFolder temp;
  brand_test::write_bytes(temp.file("empty.png"), "");
  // An 8-byte PNG signature followed by bytes that cannot decode.
  brand_test::write_bytes(temp.file("corrupt.png"), std::string("\x89PNG\r\n\x1a\n", 8) + "garbage");
  const struct {
    std::string path;
    int64_t stamp;
  } cases[] = {
      {temp.file("missing.png"), 0},
      {temp.file("empty.png"), logo_file_stamp(temp.file("empty.png"))},
      {temp.file("corrupt.png"), logo_file_stamp(temp.file("corrupt.png"))},
      {"", 0},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.path);
    LogoTexture* logo = acquire_logo(c.path, c.stamp);
    // No file: nothing to decode.
    EXPECT_EQ(logo->decode == nullptr, c.stamp == 0);
    if (logo->decode) {
      EXPECT_TRUE(arrive(*logo));
    }
    EXPECT_FALSE(logo->loaded);
    // Every case with a path records a problem; the empty path records none.
    EXPECT_EQ(logo->problem.empty(), c.path.empty());
    EXPECT_EQ(logo->height, 1);
    EXPECT_FLOAT_EQ(logo->aspect, 1.0f);
    // Each failure leaves a 1 x 1 transparent texel with aspect 1.
    EXPECT_EQ(texels(logo->texture, 0), (std::vector<Rgba>{{0, 0, 0, 0}}));
    release_logo(logo);
  }
}

}  // namespace
