// The readback on llvmpipe with a stand-in detector: what reaches the detector is the visible part
// of the input at the detection size, top row first in blue-green-red; only one frame is ever in
// flight; and the GL state the host had is left as it was.
#include <gtest/gtest.h>

#include <array>
#include <atomic>
#include <chrono>
#include <condition_variable>
#include <cstdint>
#include <cstdlib>
#include <mutex>
#include <thread>
#include <vector>

#include "detector_eval/image.h"
#include "face/readback.h"
#include "tests/gl/face/picture.h"
#include "tests/support/gl_test.h"

namespace {

using Texel = std::array<unsigned char, 4>;

// Records each image the worker passes on; can hold the detection until released.
struct StandIn {
  std::mutex lock;
  std::condition_variable releasedCv;
  bool hold = false;
  int calls = 0;
  int width = 0, height = 0;
  std::vector<unsigned char> bgr;

  face::DetectFunction function() {
    return [this](const unsigned char* image, int w, int h, int step) {
      std::unique_lock<std::mutex> g(lock);
      ++calls;
      width = w;
      height = h;
      bgr.assign(image, image + size_t(step) * h);
      releasedCv.wait(g, [&] { return !hold; });
      return std::vector<detector::FaceDetection>();
    };
  }
  void release() {
    {
      std::lock_guard<std::mutex> g(lock);
      hold = false;
    }
    releasedCv.notify_all();
  }
  int call_count() {
    std::lock_guard<std::mutex> g(lock);
    return calls;
  }
};

// Four quadrants (top-left red, top-right green, bottom-left blue, bottom-right white) in a w x h
// picture, stored in a texture padded to hw x hh with magenta that must never be read.
GLuint quadrant_texture(int w, int h, int hw, int hh) {
  std::vector<Texel> texels(size_t(hw) * hh, Texel{255, 0, 255, 255});
  for (int y = 0; y < h; ++y) {
    for (int x = 0; x < w; ++x) {
      const bool top = y >= h / 2, left = x < w / 2;
      texels[size_t(y) * hw + x] = top ? (left ? Texel{255, 0, 0, 255} : Texel{0, 255, 0, 255})
                                       : (left ? Texel{0, 0, 255, 255} : Texel{255, 255, 255, 255});
    }
  }
  face_wiring::Picture picture{hw, hh, texels};
  const GLuint texture = face_wiring::picture_texture(picture);
  GLint previous = 0;
  glGetIntegerv(GL_TEXTURE_BINDING_2D, &previous);
  glBindTexture(GL_TEXTURE_2D, texture);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_NEAREST);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_NEAREST);
  glBindTexture(GL_TEXTURE_2D, static_cast<GLuint>(previous));
  return texture;
}

class Readback : public tv_test::GLTest {
 protected:
  void SetUp() override {
    tv_test::GLTest::SetUp();
    ASSERT_TRUE(quad_.initialise());
    ASSERT_TRUE(readback_.compile());
  }
  void TearDown() override {
    readback_.release();
    quad_.release();
  }
  ffgl::FFGLScreenQuad quad_;
  face::Readback readback_;
};

TEST_F(Readback, HandsTheVisiblePictureToTheDetectorAtTheDetectionSize) {
  struct Case {
    int viewportW, viewportH;
    float detection;
    int wantW, wantH;
  };
  // The picture is 200 x 100 in a 256 x 128 texture; the viewport decides the detection size.
  const Case cases[] = {
      {200, 100, 0, 200, 100}, {1920, 1080, 0, 368, 207}, {1920, 1080, 1, 640, 360}, {100, 50, 4, 100, 64}};
  const GLuint texture = quadrant_texture(200, 100, 256, 128);
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << c.viewportW << "x" << c.viewportH << " detection " << c.detection);
    StandIn detector;
    face::DetectionWorker worker(detector.function(), true);
    ASSERT_TRUE(worker.start());
    face::ReadbackSettings settings{c.viewportW, c.viewportH, c.detection, true};
    const tv_test::GLState before = tv_test::capture_gl_state();
    readback_.step(worker, {texture, 200, 100, 256, 128}, settings, quad_, 0.0);
    EXPECT_EQ(tv_test::capture_gl_state(), before);
    EXPECT_FALSE(readback_.in_flight());
    EXPECT_FALSE(worker.busy()) << "sync mode waits for the publication";
    ASSERT_EQ(detector.call_count(), 1);
    ASSERT_EQ(detector.width, c.wantW);
    ASSERT_EQ(detector.height, c.wantH);
    ASSERT_EQ(detector.bgr.size(), size_t(c.wantW) * c.wantH * 3);

    // Away from the quadrant borders every pixel is its quadrant's colour exactly; magenta nowhere.
    int wrong = 0, magenta = 0;
    for (int y = 0; y < c.wantH; ++y) {
      for (int x = 0; x < c.wantW; ++x) {
        const unsigned char* p = &detector.bgr[(size_t(y) * c.wantW + x) * 3];
        if (p[0] > 200 && p[1] < 50 && p[2] > 200) ++magenta;
        const float u = (x + 0.5f) / c.wantW, v = (y + 0.5f) / c.wantH;  // v from the top
        if (std::abs(u - 0.5f) < 0.03f || std::abs(v - 0.5f) < 0.03f) continue;
        const bool top = v < 0.5f, left = u < 0.5f;
        const std::array<int, 3> want =
            top ? (left ? std::array<int, 3>{0, 0, 255} : std::array<int, 3>{0, 255, 0})
                : (left ? std::array<int, 3>{255, 0, 0} : std::array<int, 3>{255, 255, 255});
        if (p[0] != want[0] || p[1] != want[1] || p[2] != want[2]) ++wrong;
      }
    }
    EXPECT_EQ(wrong, 0);
    EXPECT_EQ(magenta, 0);
  }
  glDeleteTextures(1, &texture);
}

// The detector gets the picture tarn-detect's resize makes of the same frame (area average when
// shrinking, so fine detail is not aliased; interpolation when enlarging), within rounding.
TEST_F(Readback, ResizesAsTarnDetectDoes) {
  struct Case {
    int pictureW, pictureH, textureW, textureH;
    float detection;
  };
  // In a 1920 x 1080 viewport Detection 0 analyses 368 x 207 and 1 analyses 640 x 360.
  const Case cases[] = {
      {1000, 500, 1024, 512, 0}, {1000, 500, 1024, 512, 1}, {1920, 1080, 1920, 1080, 1}, {100, 60, 128, 64, 1}};
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << c.pictureW << "x" << c.pictureH << " detection " << c.detection);
    // Noise down to single texels: any tap in the wrong place or with the wrong weight shows.
    std::vector<Texel> texels(size_t(c.textureW) * c.textureH, Texel{255, 0, 255, 255});
    detector_eval::BgrImage picture;
    picture.width = c.pictureW;
    picture.height = c.pictureH;
    picture.pixels.resize(size_t(c.pictureW) * c.pictureH * 3);
    uint32_t seed = 12345;
    for (int y = 0; y < c.pictureH; ++y)
      for (int x = 0; x < c.pictureW; ++x) {
        Texel& t = texels[size_t(y) * c.textureW + x];
        for (int k = 0; k < 3; ++k) {
          seed = seed * 1664525u + 1013904223u;
          t[size_t(k)] = (unsigned char)(seed >> 24);
        }
        unsigned char* bgr = &picture.pixels[(size_t(c.pictureH - 1 - y) * c.pictureW + x) * 3];
        bgr[0] = t[2], bgr[1] = t[1], bgr[2] = t[0];
      }
    const GLuint texture = face_wiring::picture_texture(face_wiring::Picture{c.textureW, c.textureH, texels});

    StandIn detector;
    face::DetectionWorker worker(detector.function(), true);
    ASSERT_TRUE(worker.start());
    readback_.step(worker, {texture, c.pictureW, c.pictureH, c.textureW, c.textureH},
                   face::ReadbackSettings{1920, 1080, c.detection, true}, quad_, 0.0);
    ASSERT_EQ(detector.call_count(), 1);
    const detector_eval::BgrImage expected = detector_eval::resize_bgr(picture, detector.width, detector.height);
    ASSERT_EQ(detector.bgr.size(), expected.pixels.size());
    int off_by_more = 0;
    for (size_t i = 0; i < expected.pixels.size(); ++i)
      off_by_more += std::abs(int(detector.bgr[i]) - int(expected.pixels[i])) > 1;
    EXPECT_EQ(off_by_more, 0) << detector.width << "x" << detector.height;
    glDeleteTextures(1, &texture);
  }
}

TEST_F(Readback, StartsNoNewReadWhileADetectionIsPending) {
  const GLuint texture = quadrant_texture(64, 64, 64, 64);
  StandIn detector;
  detector.hold = true;
  face::DetectionWorker worker(detector.function(), false);
  ASSERT_TRUE(worker.start());
  const face::ReadbackSettings settings{64, 64, 1, false};
  const face::ReadbackInput input{texture, 64, 64, 64, 64};

  readback_.step(worker, input, settings, quad_, 0.0);
  EXPECT_TRUE(readback_.in_flight());
  // The fence is only polled: frames go on until the read has landed and been handed over.
  for (int frame = 0; frame < 2000 && readback_.in_flight(); ++frame) {
    readback_.step(worker, input, settings, quad_, 0.0);
    std::this_thread::sleep_for(std::chrono::milliseconds(1));
  }
  ASSERT_FALSE(readback_.in_flight());
  EXPECT_TRUE(worker.busy());

  // Long past the spacing, the held detection still blocks every new read.
  for (int frame = 0; frame < 10; ++frame) {
    std::this_thread::sleep_for(std::chrono::milliseconds(10));
    const tv_test::GLState before = tv_test::capture_gl_state();
    readback_.step(worker, input, settings, quad_, 0.0);
    EXPECT_EQ(tv_test::capture_gl_state(), before);
    EXPECT_FALSE(readback_.in_flight());
  }

  detector.release();
  ASSERT_TRUE(worker.wait_published(5000000000ll));
  EXPECT_EQ(detector.call_count(), 1);
  std::this_thread::sleep_for(std::chrono::milliseconds(50));
  readback_.step(worker, input, settings, quad_, 0.0);
  EXPECT_TRUE(readback_.in_flight()) << "a new read starts once the detection is published";
  worker.stop();
  glDeleteTextures(1, &texture);
}

TEST_F(Readback, ReleaseDropsTheReadInFlightAndTheNextFrameStartsAfresh) {
  const GLuint texture = quadrant_texture(64, 64, 64, 64);
  StandIn detector;
  face::DetectionWorker worker(detector.function(), false);
  ASSERT_TRUE(worker.start());
  const face::ReadbackSettings settings{64, 64, 1, false};
  readback_.step(worker, {texture, 64, 64, 64, 64}, settings, quad_, 0.0);
  ASSERT_TRUE(readback_.in_flight());
  readback_.release();
  EXPECT_FALSE(readback_.in_flight());
  EXPECT_FALSE(readback_.target().made());

  ASSERT_TRUE(readback_.compile());
  const face::ReadbackSettings sync{64, 64, 1, true};
  readback_.step(worker, {texture, 64, 64, 64, 64}, sync, quad_, 0.0);
  EXPECT_EQ(detector.call_count(), 1);
  worker.stop();
  glDeleteTextures(1, &texture);
}

}  // namespace
