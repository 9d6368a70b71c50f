// How an instance's logo follows its Logo value and the file on disk, driven by the time it is
// given: looks every 2 seconds, the record changes only with the file, defaults when empty; the
// picture arrives from the loader thread some frames later.
#include <gtest/gtest.h>

#include <chrono>
#include <string>
#include <thread>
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
  void TearDown() override { release_brand(state_); }

  // One frame's resolution.
  void frame(const std::string& value, double now) {
    resolve_logo(state_, value, now, [this] {
      ++folderLooks_;
      return folders_;
    });
  }
  // A frame, then more at the same time (no new look is due) until the loader has answered for the
  // record in use; the wait is bounded by a frame count.
  void resolve(const std::string& value, double now) {
    frame(value, now);
    for (int i = 0; i < kMaxFrames && state_.logo && state_.logo->decode; ++i) {
      std::this_thread::sleep_for(std::chrono::milliseconds(1));
      frame(value, now);
    }
  }
  // Rewrites the file with a new picture of width w and a new modification second.
  void rewrite(const std::string& path, int w, int64_t second) {
    brand_test::write_solid(path, w, 4, {0, 0, 255, 255});
    brand_test::set_modified(path, second);
  }

  static constexpr int kMaxFrames = 20000;
  BrandState state_;
  std::vector<std::string> folders_;
  int folderLooks_ = 0;
};

TEST_F(ResolveLogoGL, ARewrittenFileIsPickedUpAtTheNextLookTwoSecondsOn) {
  TempFolder temp;
  const std::string path = temp.file("logo.png");
  rewrite(path, 4, 1700000000);
  resolve(path, 100.0);
  ASSERT_NE(state_.logo, nullptr);
  EXPECT_TRUE(state_.logoLoaded);
  EXPECT_FLOAT_EQ(state_.logoAspect, 1.0f);
  const int64_t firstStamp = state_.resolvedStamp;

  rewrite(path, 8, 1700000005);
  resolve(path, 101.0);
  resolve(path, 101.99);
  EXPECT_EQ(state_.resolvedStamp, firstStamp);
  EXPECT_FLOAT_EQ(state_.logoAspect, 1.0f);
  resolve(path, 102.0);
  EXPECT_FLOAT_EQ(state_.logoAspect, 2.0f);
  EXPECT_EQ(state_.logo->stamp, logo_file_stamp(path));
  EXPECT_EQ(state_.resolvedStamp, logo_file_stamp(path));

  // An unchanged file keeps its record through later looks.
  LogoTexture* second = state_.logo;
  resolve(path, 104.5);
  EXPECT_EQ(state_.logo, second);
  EXPECT_DOUBLE_EQ(state_.nextCheck, 106.5);
}

TEST_F(ResolveLogoGL, AChangedValueIsLookedAtAtOnceAndWrappingDoesNotCount) {
  TempFolder temp;
  const std::string a = temp.file("a.png"), b = temp.file("b.png");
  brand_test::write_solid(a, 4, 4, {255, 0, 0, 255});
  brand_test::write_solid(b, 8, 4, {0, 255, 0, 255});
  resolve(a, 0.0);
  LogoTexture* first = state_.logo;
  resolve("\"file://" + a + "\"\n", 0.5);  // the same file as a host may hand it over
  EXPECT_EQ(state_.logo, first);
  EXPECT_DOUBLE_EQ(state_.nextCheck, 2.0);  // no look at 0.5
  EXPECT_EQ(state_.resolvedPath, a);
  resolve(b, 0.6);
  EXPECT_EQ(state_.resolvedPath, b);
  EXPECT_FLOAT_EQ(state_.logoAspect, 2.0f);
}

TEST_F(ResolveLogoGL, TimeGoingBackLooksAgainInsteadOfWaitingForItToCatchUp) {
  TempFolder temp;
  const std::string path = temp.file("logo.png");
  rewrite(path, 4, 1700000000);
  resolve(path, 500.0);
  rewrite(path, 8, 1700000009);
  resolve(path, 3.0);  // the host restarted its clock
  EXPECT_FLOAT_EQ(state_.logoAspect, 2.0f);
  EXPECT_DOUBLE_EQ(state_.nextCheck, 5.0);
}

TEST_F(ResolveLogoGL, AnEmptyValueSearchesTheFoldersOnlyWhenALookIsDue) {
  TempFolder temp;
  folders_ = {temp.folder("one"), temp.folder("two")};
  brand_test::write_solid(folders_[1] + "logo.jpeg", 8, 4, {0, 255, 0, 255});
  resolve("", 0.0);
  EXPECT_EQ(state_.resolvedPath, folders_[1] + "logo.jpeg");
  EXPECT_TRUE(state_.logoLoaded);
  resolve("", 1.0);
  resolve(" ", 1.5);  // cleans to empty: the same value
  EXPECT_EQ(folderLooks_, 1);

  // A default appearing in the first folder wins from the next look on.
  brand_test::write_solid(folders_[0] + "Logo.jpg", 4, 4, {255, 0, 0, 255});
  resolve("", 2.0);
  EXPECT_EQ(folderLooks_, 2);
  EXPECT_EQ(state_.resolvedPath, folders_[0] + "Logo.jpg");
}

TEST_F(ResolveLogoGL, NoFileAnywhereHoldsAnUnloadedRecordAndLooksAgainLater) {
  TempFolder temp;
  const std::string path = temp.file("later.png");
  resolve(path, 0.0);
  ASSERT_NE(state_.logo, nullptr);
  EXPECT_FALSE(state_.logoLoaded);
  EXPECT_EQ(state_.resolvedStamp, 0);
  brand_test::write_solid(path, 4, 4, {255, 255, 255, 255});
  resolve(path, 2.0);
  EXPECT_TRUE(state_.logoLoaded);
}

TEST_F(ResolveLogoGL, AHeldTextureDeletedBehindTheCachesBackIsReplacedAtTheNextLook) {
  TempFolder temp;
  const std::string path = temp.file("logo.png");
  brand_test::write_solid(path, 4, 4, {255, 255, 255, 255});
  resolve(path, 0.0);
  glDeleteTextures(1, &state_.logo->texture);
  resolve(path, 2.0);
  ASSERT_NE(state_.logo, nullptr);
  EXPECT_TRUE(glIsTexture(state_.logo->texture));
  EXPECT_TRUE(state_.logoLoaded);
}

TEST_F(ResolveLogoGL, ReleaseForgetsTheLogoSoTheNextFrameLoadsItAgain) {
  TempFolder temp;
  const std::string path = temp.file("logo.png");
  brand_test::write_solid(path, 4, 4, {255, 255, 255, 255});
  resolve(path, 0.0);
  const GLuint texture = state_.logo->texture;
  release_brand(state_);
  EXPECT_EQ(state_.logo, nullptr);
  EXPECT_FALSE(state_.logoLoaded);
  EXPECT_EQ(state_.resolvedStamp, -1);
  EXPECT_FALSE(glIsTexture(texture));
  resolve(path, 0.5);  // same value, inside the interval: the missing record forces a look
  ASSERT_NE(state_.logo, nullptr);
  EXPECT_TRUE(state_.logoLoaded);
}

TEST_F(ResolveLogoGL, ThePictureShowsOnceDecodedAndNothingBefore) {
  TempFolder temp;
  const std::string path = temp.file("logo.tga");
  brand_test::write_solid(path, 1600, 800, {0, 0, 255, 255});
  frame(path, 0.0);
  ASSERT_NE(state_.logo, nullptr);
  int frames = 0;
  for (; frames < kMaxFrames && !state_.logoLoaded; ++frames) {
    // Until then the record holds its transparent texel and the frame draws no logo.
    EXPECT_EQ(state_.logo->height, 1);
    std::this_thread::sleep_for(std::chrono::milliseconds(1));
    frame(path, 0.0);
  }
  ASSERT_TRUE(state_.logoLoaded) << "not decoded within " << frames << " frames";
  EXPECT_EQ(state_.logoHeight, 800);
  EXPECT_FLOAT_EQ(state_.logoAspect, 2.0f);
  EXPECT_EQ(state_.logo->decode, nullptr);
}

TEST_F(ResolveLogoGL, AValueChangedWhileLoadingEndsWithTheNewest) {
  TempFolder temp;
  const std::string slow = temp.file("slow.tga"), a = temp.file("a.png"), b = temp.file("b.png");
  brand_test::write_solid(slow, 2000, 2000, {255, 0, 0, 255});
  brand_test::write_solid(a, 4, 4, {255, 0, 0, 255});
  brand_test::write_solid(b, 12, 4, {0, 255, 0, 255});
  // Each value replaces the last before its picture can have arrived.
  frame(slow, 0.0);
  frame(a, 0.1);
  frame(b, 0.2);
  resolve(b, 0.2);
  EXPECT_EQ(state_.resolvedPath, b);
  EXPECT_EQ(state_.logo->path, b);
  EXPECT_TRUE(state_.logoLoaded);
  EXPECT_FLOAT_EQ(state_.logoAspect, 3.0f);
  // The records of the values left behind are gone: b's is the only use.
  EXPECT_EQ(state_.logo->useCount, 1);
}

TEST_F(ResolveLogoGL, ReleasingWhileLoadingLeavesNothingBehind) {
  TempFolder temp;
  std::vector<std::string> paths;
  for (int i = 0; i < 6; ++i) {
    paths.push_back(temp.file("logo" + std::to_string(i) + ".tga"));
    brand_test::write_solid(paths.back(), 1500, 1000, {0, 0, 255, 255});
  }
  for (const std::string& path : paths) {
    frame(path, 0.0);
    const GLuint texture = state_.logo->texture;
    release_brand(state_);
    EXPECT_FALSE(glIsTexture(texture));
  }
  EXPECT_EQ(glGetError(), static_cast<GLenum>(GL_NO_ERROR));
  // The loader lets go of its thread once the decode in progress (if any) is done.
  EXPECT_TRUE(stop_logo_loader(int64_t{30} * 1000000000));
  // And starts a new one for the next file.
  resolve(paths[0], 10.0);
  EXPECT_TRUE(state_.logoLoaded);
}

}  // namespace
