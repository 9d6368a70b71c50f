// How an instance's logo follows its Logo value and the file on disk, driven by the time it is
// given: looks every 2 seconds, the record changes only with the file, defaults when empty.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "brand/brand_state.h"
#include "brand/logo_path.h"
#include "tests/support/gl_test.h"
#include "tests/support/logo_files.h"

namespace {

using namespace brand;
using brand_test::Rgba;
using brand_test::TempFolder;

class ResolveLogoGL : public tv_test::GLTest {
 protected:
  void TearDown() override { release_brand(state); }

  void resolve(const std::string& value, double now) {
    resolve_logo(state, value, now, [this] {
      ++folderLooks;
      return folders;
    });
  }
  // Rewrites the file with a new picture of width w and a new modification second.
  void rewrite(const std::string& path, int w, int64_t second) {
    brand_test::write_solid(path, w, 4, {0, 0, 255, 255});
    brand_test::set_modified(path, second);
  }

  BrandState state;
  std::vector<std::string> folders;
  int folderLooks = 0;
};

TEST_F(ResolveLogoGL, ARewrittenFileIsPickedUpAtTheNextLookTwoSecondsOn) {
  TempFolder temp;
  const std::string path = temp.file("logo.png");
  rewrite(path, 4, 1700000000);
  resolve(path, 100.0);
  ASSERT_NE(state.logo, nullptr);
  EXPECT_TRUE(state.logoLoaded);
  EXPECT_FLOAT_EQ(state.logoAspect, 1.0f);
  const int64_t firstStamp = state.resolvedStamp;

  rewrite(path, 8, 1700000005);
  resolve(path, 101.0);
  resolve(path, 101.99);
  EXPECT_EQ(state.resolvedStamp, firstStamp);
  EXPECT_FLOAT_EQ(state.logoAspect, 1.0f);
  resolve(path, 102.0);
  EXPECT_FLOAT_EQ(state.logoAspect, 2.0f);
  EXPECT_EQ(state.logo->stamp, logo_file_stamp(path));
  EXPECT_EQ(state.resolvedStamp, logo_file_stamp(path));

  // An unchanged file keeps its record through later looks.
  LogoTexture* second = state.logo;
  resolve(path, 104.5);
  EXPECT_EQ(state.logo, second);
  EXPECT_DOUBLE_EQ(state.nextCheck, 106.5);
}

TEST_F(ResolveLogoGL, AChangedValueIsLookedAtAtOnceAndWrappingDoesNotCount) {
  TempFolder temp;
  const std::string a = temp.file("a.png"), b = temp.file("b.png");
  brand_test::write_solid(a, 4, 4, {255, 0, 0, 255});
  brand_test::write_solid(b, 8, 4, {0, 255, 0, 255});
  resolve(a, 0.0);
  LogoTexture* first = state.logo;
  resolve("\"file://" + a + "\"\n", 0.5);  // the same file as a host may hand it over
  EXPECT_EQ(state.logo, first);
  EXPECT_DOUBLE_EQ(state.nextCheck, 2.0);  // no look at 0.5
  EXPECT_EQ(state.resolvedPath, a);
  resolve(b, 0.6);
  EXPECT_EQ(state.resolvedPath, b);
  EXPECT_FLOAT_EQ(state.logoAspect, 2.0f);
}

TEST_F(ResolveLogoGL, TimeGoingBackLooksAgainInsteadOfWaitingForItToCatchUp) {
  TempFolder temp;
  const std::string path = temp.file("logo.png");
  rewrite(path, 4, 1700000000);
  resolve(path, 500.0);
  rewrite(path, 8, 1700000009);
  resolve(path, 3.0);  // the host restarted its clock
  EXPECT_FLOAT_EQ(state.logoAspect, 2.0f);
  EXPECT_DOUBLE_EQ(state.nextCheck, 5.0);
}

TEST_F(ResolveLogoGL, AnEmptyValueSearchesTheFoldersOnlyWhenALookIsDue) {
  TempFolder temp;
  folders = {temp.folder("one"), temp.folder("two")};
  brand_test::write_solid(folders[1] + "logo.jpeg", 8, 4, {0, 255, 0, 255});
  resolve("", 0.0);
  EXPECT_EQ(state.resolvedPath, folders[1] + "logo.jpeg");
  EXPECT_TRUE(state.logoLoaded);
  resolve("", 1.0);
  resolve(" ", 1.5);  // cleans to empty: the same value
  EXPECT_EQ(folderLooks, 1);

  // A default appearing in the first folder wins from the next look on.
  brand_test::write_solid(folders[0] + "Logo.jpg", 4, 4, {255, 0, 0, 255});
  resolve("", 2.0);
  EXPECT_EQ(folderLooks, 2);
  EXPECT_EQ(state.resolvedPath, folders[0] + "Logo.jpg");
}

TEST_F(ResolveLogoGL, NoFileAnywhereHoldsAnUnloadedRecordAndLooksAgainLater) {
  TempFolder temp;
  const std::string path = temp.file("later.png");
  resolve(path, 0.0);
  ASSERT_NE(state.logo, nullptr);
  EXPECT_FALSE(state.logoLoaded);
  EXPECT_EQ(state.resolvedStamp, 0);
  brand_test::write_solid(path, 4, 4, {255, 255, 255, 255});
  resolve(path, 2.0);
  EXPECT_TRUE(state.logoLoaded);
}

TEST_F(ResolveLogoGL, AHeldTextureDeletedBehindTheCachesBackIsReplacedAtTheNextLook) {
  TempFolder temp;
  const std::string path = temp.file("logo.png");
  brand_test::write_solid(path, 4, 4, {255, 255, 255, 255});
  resolve(path, 0.0);
  glDeleteTextures(1, &state.logo->texture);
  resolve(path, 2.0);
  ASSERT_NE(state.logo, nullptr);
  EXPECT_TRUE(glIsTexture(state.logo->texture));
  EXPECT_TRUE(state.logoLoaded);
}

TEST_F(ResolveLogoGL, ReleaseForgetsTheLogoSoTheNextFrameLoadsItAgain) {
  TempFolder temp;
  const std::string path = temp.file("logo.png");
  brand_test::write_solid(path, 4, 4, {255, 255, 255, 255});
  resolve(path, 0.0);
  const GLuint texture = state.logo->texture;
  release_brand(state);
  EXPECT_EQ(state.logo, nullptr);
  EXPECT_FALSE(state.logoLoaded);
  EXPECT_EQ(state.resolvedStamp, -1);
  EXPECT_FALSE(glIsTexture(texture));
  resolve(path, 0.5);  // same value, inside the interval: the missing record forces a look
  ASSERT_NE(state.logo, nullptr);
  EXPECT_TRUE(state.logoLoaded);
}

}  // namespace
