// The brand layer in whole frames of a branded effect: the screen logo where each placement puts
// it, the width limit, placements that draw nothing on screen, files that draw nothing, a logo
// rewritten on disk, sharing between instances, the brand lines' rows and the host's GL state.
#include <gtest/gtest.h>
#include <unistd.h>

#include <algorithm>
#include <array>
#include <chrono>
#include <cmath>
#include <optional>
#include <string>
#include <thread>
#include <vector>

#include "tests/gl/brand/brand_probe.h"
#include "tests/support/gl_test.h"
#include "tests/support/host_harness.h"
#include "tests/support/logo_files.h"

namespace brand_test {
namespace {

using namespace ffgl;
using tv_test::FloatTarget;
using tv_test::TestHost;
using Vec4 = std::array<float, 4>;

// Positions are judged in P space, where one pixel is 1/kHeight on both axes, so y runs 0..1 and x
// runs 0..kAspect (2 here).
constexpr int kWidth = 200, kHeight = 100;
constexpr float kAspect = static_cast<float>(kWidth) / kHeight;
// The colour the probe effect paints everywhere, so any other colour in a frame comes from the
// brand layer.
constexpr Vec4 kGrey = {0.25f, 0.25f, 0.25f, 1.0f};

// Order matters: Logo_Place receives the enumerator as a float, so kOff is 0 and kWithText is 1.
enum Place { kOff, kWithText, kTopLeft, kTopRight, kBottomLeft, kBottomRight, kCenter };

// Left, bottom, right and top edges of the logo in P space, with y growing upwards like the
// read-back rows.
struct Box {
  float x0, y0, x1, y1;  // P space
};

// Where the screen logo goes, worked out independently of the shader.
Box screen_box(int place, float logoAspect, float size, float offsetX, float offsetY) {
  // The height is 0.16 of the screen per unit of size, and the width follows the logo's aspect,
  // floored at 0.05; a 40 x 20 logo at size 1 gives h 0.16 and w 0.32.
  float h = 0.16f * size, w = h * std::max(logoAspect, 0.05f);
  // The width is capped at 92 % of the screen, with the height scaled to keep the aspect: aspect
  // 20 gives w 3.2, over the 1.84 cap, so h becomes 0.16 x 1.84 / 3.2 = 0.092 and w becomes 1.84.
  if (w > 0.92f * kAspect) {
    h *= 0.92f * kAspect / w;
    w = 0.92f * kAspect;
  }
  // The corner placements keep this margin from both edges. kCenter, and any place without its own
  // branch, stays centred.
  const float m = 0.045f;
  float x = (kAspect - w) / 2, y = (1 - h) / 2;
  if (place == kTopLeft) x = m, y = 1 - m - h;
  if (place == kTopRight) x = kAspect - m - w, y = 1 - m - h;
  if (place == kBottomLeft) x = m, y = m;
  if (place == kBottomRight) x = kAspect - m - w, y = m;
  // Logo_X moves in whole screen widths, hence the multiplication by kAspect. Logo_Y moves in
  // screen heights. For top left at size 2 with X 0.25, x is 0.045 + 0.5 = 0.545.
  x += offsetX * kAspect;
  y += offsetY;
  return {x, y, x + w, y + h};
}

// Pixels whose centre lies inside box must show inside, all others outside; pixels within a
// twentieth of a pixel of an edge are not judged. Answers how many differ.
int count_wrong(const FloatTarget& target, const std::optional<Box>& box, const Vec4& inside, const Vec4& outside) {
  // Reads the whole float target in one call. Row 0 is the bottom row, which matches P space.
  std::vector<Vec4> image(static_cast<size_t>(kWidth) * kHeight);
  glBindFramebuffer(GL_READ_FRAMEBUFFER, target.framebuffer);
  glReadPixels(0, 0, kWidth, kHeight, GL_RGBA, GL_FLOAT, image.data());
  glBindFramebuffer(GL_READ_FRAMEBUFFER, 0);
  const float px = 1.0f / kHeight, edge = 0.05f * px;
  int wrong = 0;
  for (int y = 0; y < kHeight; ++y) {
    for (int x = 0; x < kWidth; ++x) {
      const float Px = (x + 0.5f) * px, Py = (y + 0.5f) * px;
      bool in = false;
      if (box) {
        // d is the signed distance to the nearest box edge: positive inside, negative outside.
        // Pixels nearer than edge are skipped, so rounding at the border cannot fail a test. With
        // no box, every pixel must match outside.
        const float d = std::min(std::min(Px - box->x0, box->x1 - Px), std::min(Py - box->y0, box->y1 - Py));
        if (std::abs(d) < edge) continue;
        in = d > 0;
      }
      const Vec4& want = in ? inside : outside;
      const Vec4& got = image[static_cast<size_t>(y) * kWidth + x];
      bool close = true;
      for (int c = 0; c < 4; ++c) close = close && std::abs(got[c] - want[c]) < 0.01f;
      // Every difference is counted, but only the first three are reported, to keep failure output
      // short.
      if (!close && ++wrong <= 3) {
        ADD_FAILURE() << "pixel " << x << "," << y << (in ? " (logo)" : "") << ": got " << got[0] << " " << got[1]
                      << " " << got[2] << " " << got[3];
      }
    }
  }
  return wrong;
}

class BrandFrames : public tv_test::GLTest {
 protected:
  void SetUp() override {
    GLTest::SetUp();
    // A 4 x 4 input of grey 90. The probe's shader never samples it, so it never shows in a frame.
    input_ = tv_test::make_input_texture(4, 4, std::vector<std::array<unsigned char, 4>>(16, {90, 90, 90, 255}));
    target_.emplace(kWidth, kHeight);
    host_.input = {4, 4, 4, 4, input_};
  }
  void TearDown() override {
    // The target is destroyed before the input texture is deleted and the default framebuffer is
    // rebound.
    target_.reset();
    glDeleteTextures(1, &input_);
    glBindFramebuffer(GL_FRAMEBUFFER, 0);
  }

  // Makes an instance at the target's size and sets its Logo text and Logo_Place by parameter name
  // through the dispatcher.
  FFInstanceID instance(const std::string& logo, int place) {
    FFInstanceID id = host_.instantiate(kWidth, kHeight);
    EXPECT_NE(id, nullptr);
    set_text(dispatcher_, id, "Logo", logo);
    set_value(dispatcher_, id, "Logo_Place", static_cast<float>(place));
    return id;
  }
  // A frame, then more at the same time until the loader has answered for the instance's logo;
  // the wait is bounded by a frame count.
  void frame(FFInstanceID id, double seconds) {
    host_.set_time(id, seconds);
    ASSERT_EQ(host_.process(id, *target_), FF_SUCCESS);
    // Frames repeat while the instance holds a logo record whose decode is still pending. The wait
    // ends once the loader answers, or after 20000 frames 1 ms apart. An instance with no record
    // does not wait at all.
    for (int i = 0; i < 20000 && probe(id).brandState().logo && probe(id).brandState().logo->decode; ++i) {
      std::this_thread::sleep_for(std::chrono::milliseconds(1));
      ASSERT_EQ(host_.process(id, *target_), FF_SUCCESS);
    }
  }

  // dispatcher_ must be declared before host_, because host_ is built from it and members are
  // initialised in declaration order.
  Dispatcher dispatcher_{probe_description(kGreyText)};
  TestHost host_{dispatcher_};
  GLuint input_ = 0;
  std::optional<FloatTarget> target_;
  TempFolder temp_;
};

TEST_F(BrandFrames, EachPlacementPutsTheLogoWhereItsRuleSays) {
  const std::string logo = temp_.file("logo.png"), wide = temp_.file("wide.png");
  write_solid(logo, 40, 20, {255, 0, 0, 255});
  write_solid(wide, 400, 20, {255, 0, 0, 255});
  struct Case {
    const char* what;
    std::string file;
    int place;
    // Unset fields default to size 1, no offset and full opacity.
    float size = 1, x = 0, y = 0, opacity = 1;
  };
  const Case cases[] = {
      {"top left", logo, kTopLeft},
      {"top right", logo, kTopRight},
      {"bottom left", logo, kBottomLeft},
      {"bottom right", logo, kBottomRight},
      {"center", logo, kCenter},
      {"larger, moved", logo, kTopLeft, 2.0f, 0.25f, -0.3f},
      {"smaller, moved, half opaque", logo, kBottomRight, 0.5f, -0.1f, 0.2f, 0.5f},
      {"very wide: 92 % of the width", wide, kCenter},
      {"very wide, larger: still 92 %", wide, kBottomLeft, 3.0f},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    FFInstanceID id = instance(c.file, c.place);
    set_value(dispatcher_, id, "Logo_Size", c.size);
    set_value(dispatcher_, id, "Logo_X", c.x);
    set_value(dispatcher_, id, "Logo_Y", c.y);
    set_value(dispatcher_, id, "Logo_Opacity", c.opacity);
    frame(id, 1.0);
    // The logo files are 40 x 20 (aspect 2) and 400 x 20 (aspect 20).
    const float aspect = c.file == wide ? 20.0f : 2.0f;
    const Box box = screen_box(c.place, aspect, c.size, c.x, c.y);
    // Both wide cases hit the 92 % cap: even at size 1 the width of 3.2 exceeds 1.84, and at size
    // 3 the width of 9.6 does too.
    if (c.file == wide) {
      EXPECT_NEAR(box.x1 - box.x0, 0.92f * kAspect, 1e-5f);
    }
    // Opaque red at opacity o over 0.25 grey. Red is o + 0.25(1 - o) and the other channels are
    // 0.25(1 - o); at o = 0.5 this is (0.625, 0.125, 0.125, 1).
    const Vec4 logoOver = {c.opacity + 0.25f * (1 - c.opacity), 0.25f * (1 - c.opacity), 0.25f * (1 - c.opacity), 1};
    EXPECT_EQ(count_wrong(*target_, box, logoOver, kGrey), 0);
    // Each case removes its instance, so the next case starts from a fresh instance.
    host_.deinstantiate(id);
  }
}

TEST_F(BrandFrames, OffAndWithTextDrawNothingOnScreen) {
  const std::string logo = temp_.file("logo.png");
  write_solid(logo, 40, 20, {255, 0, 0, 255});
  // These two placements still load the picture (logoLoaded is true), yet every pixel of the frame
  // must stay grey.
  for (int place : {kOff, kWithText}) {
    SCOPED_TRACE(place);
    FFInstanceID id = instance(logo, place);
    frame(id, 1.0);
    EXPECT_TRUE(probe(id).brandState().logoLoaded);
    EXPECT_EQ(count_wrong(*target_, std::nullopt, kGrey, kGrey), 0);
    host_.deinstantiate(id);
  }
}

TEST_F(BrandFrames, FilesThatCannotBeALogoDrawNothing) {
  write_bytes(temp_.file("empty.png"), "");
  // Begins with a GIF signature, so it can be neither a PNG nor any complete picture.
  write_bytes(temp_.file("corrupt.png"), "GIF89a and then nothing a picture needs");
  write_solid(temp_.file("oversized.png"), 4, 4, {255, 0, 0, 255});
  // A valid 4 x 4 picture, grown with truncate to 64 MiB, so its size alone rules it out.
  // missing.png is never written.
  ASSERT_EQ(truncate(temp_.file("oversized.png").c_str(), 67108864), 0);
  for (const char* name : {"missing.png", "empty.png", "corrupt.png", "oversized.png"}) {
    SCOPED_TRACE(name);
    FFInstanceID id = instance(temp_.file(name), kCenter);
    frame(id, 1.0);
    EXPECT_FALSE(probe(id).brandState().logoLoaded);
    EXPECT_EQ(count_wrong(*target_, std::nullopt, kGrey, kGrey), 0);
    host_.deinstantiate(id);
  }
}

// The looks follow the monotonic clock, not host time: a host may pause its time or never send it.
TEST_F(BrandFrames, ALogoRewrittenOnDiskShowsAfterTwoSecondsWhateverTheHostTime) {
  const std::string logo = temp_.file("logo.png");
  write_solid(logo, 40, 20, {255, 0, 0, 255});
  // Sets the file's modification second. The rewrite below moves it three seconds on, so the file
  // reads as changed.
  set_modified(logo, 1700000000);
  FFInstanceID id = instance(logo, kCenter);
  const Box box = screen_box(kCenter, 2.0f, 1, 0, 0);
  frame(id, 10.0);
  EXPECT_EQ(count_wrong(*target_, box, {1, 0, 0, 1}, kGrey), 0);

  write_solid(logo, 40, 20, {0, 255, 0, 255});
  set_modified(logo, 1700000003);
  // Waits 2.2 s of real time, past the 2-second look interval. Both frames pass host time 10.0, so
  // only the monotonic clock can trigger the new look.
  std::this_thread::sleep_for(std::chrono::milliseconds(2200));
  frame(id, 10.0);
  EXPECT_EQ(count_wrong(*target_, box, {0, 1, 0, 1}, kGrey), 0);
  host_.deinstantiate(id);
}

TEST_F(BrandFrames, TwoInstancesShareOneTextureAndRemovingOneKeepsItForTheOther) {
  const std::string logo = temp_.file("logo.png");
  write_solid(logo, 40, 20, {0, 0, 255, 255});
  FFInstanceID first = instance(logo, kTopLeft);
  FFInstanceID second = instance(logo, kBottomRight);
  frame(first, 1.0);
  frame(second, 1.0);
  // Both instances point at one cache record that counts two users.
  const brand::LogoTexture* shared = probe(first).brandState().logo;
  ASSERT_NE(shared, nullptr);
  EXPECT_EQ(probe(second).brandState().logo, shared);
  EXPECT_EQ(shared->useCount, 2);
  const GLuint texture = shared->texture;
  // Each instance owns its own text atlas, which goes away with the instance, while the shared
  // logo texture survives.
  const GLuint firstAtlas = probe(first).brandState().atlas.texture;

  host_.deinstantiate(first);
  EXPECT_FALSE(glIsTexture(firstAtlas));
  EXPECT_TRUE(glIsTexture(texture));
  // The remaining instance still draws its blue logo from the shared texture.
  frame(second, 1.1);
  EXPECT_EQ(count_wrong(*target_, screen_box(kBottomRight, 2.0f, 1, 0, 0), {0, 0, 1, 1}, kGrey), 0);
  host_.deinstantiate(second);
  // The last user is gone, so the logo texture is deleted.
  EXPECT_FALSE(glIsTexture(texture));
}

TEST_F(BrandFrames, TheHostsBindingsAndActiveUnitSurviveAFrame) {
  const std::string logo = temp_.file("logo.png");
  write_solid(logo, 40, 20, {255, 0, 0, 255});
  FFInstanceID id = instance(logo, kTopLeft);
  // The first frame builds the GL objects, so only the steady-state frame below is compared.
  frame(id, 1.0);  // programs and targets made
  // Host textures on units 13 and 14, unit 2 active and the target bound: all of these must read
  // back the same after the frame.
  GLuint mine[2] = {0, 0};
  glGenTextures(2, mine);
  glActiveTexture(GL_TEXTURE13);
  glBindTexture(GL_TEXTURE_2D, mine[0]);
  glActiveTexture(GL_TEXTURE14);
  glBindTexture(GL_TEXTURE_2D, mine[1]);
  glActiveTexture(GL_TEXTURE2);
  target_->bind();
  const tv_test::GLState before = tv_test::capture_gl_state();
  frame(id, 1.1);
  EXPECT_EQ(tv_test::capture_gl_state(), before);
  host_.deinstantiate(id);
  glDeleteTextures(2, mine);
  // Restores the default active unit for later tests.
  glActiveTexture(GL_TEXTURE0);
}

// Rows and line count as the shader sees them, one value per pixel: x of row 0, w of rows 0 to 2,
// z of row 2, brandLines, then w of row 3.
constexpr const char* kRowsText = R"(
void main() {
  int px = int(gl_FragCoord.x);
  float v = 0.0;
  if (px == 0) v = brandRow[0].x;
  else if (px == 1) v = brandRow[0].w;
  else if (px == 2) v = brandRow[1].w;
  else if (px == 3) v = brandRow[2].w;
  else if (px == 4) v = brandRow[2].x;
  else if (px == 5) v = brandRow[2].z;
  else if (px == 6) v = float(brandLines);
  else if (px == 7) v = brandRow[3].w + brandRow[3].x;
  fragColor = vec4(v, 0.0, 0.0, 1.0);
}
)";

TEST(BrandLines, RowsCarryEachLinesWidthAndPlaceAndTimeFieldsAreFilledIn) {
  ASSERT_EQ(tv_test::ensure_gl_context(), "");
  Dispatcher dispatcher{probe_description(kRowsText)};
  TestHost host{dispatcher};
  // The shader below never samples the input; a 1 x 1 black texture satisfies the host.
  const GLuint input = tv_test::make_input_texture(1, 1, {{0, 0, 0, 255}});
  host.input = {1, 1, 1, 1, input};
  {
    // One row of 8 pixels, one value per pixel, as laid out by kRowsText.
    FloatTarget target(8, 1);
    FFInstanceID id = host.instantiate(8, 1);
    ASSERT_NE(id, nullptr);
    // The pixel font (no Font parameter): dots of 6 pixels, a letter every 36.
    set_text(dispatcher, id, "Brand_Text", "A|{TIME}|");
    host.set_time(id, 0.0);
    ASSERT_EQ(host.process(id, target), FF_SUCCESS);
    // The pixel font draws brand rows 64 tall, so the dots are 64 / 10 = 6 pixels and a line of n
    // characters is 6 x (6n + 1) wide. "A" gives 42, and the eight-character time gives 294.
    const float a = 6 * (6 * 1 + 1), time = 6 * (6 * 8 + 1);
    // Row 0's x is the width over the 2048-wide atlas, and its w is the width over the 64-pixel
    // row height.
    EXPECT_FLOAT_EQ(target.pixel(0)[0], a / 2048);
    EXPECT_FLOAT_EQ(target.pixel(1)[0], a / 64);
    EXPECT_FLOAT_EQ(target.pixel(2)[0], time / 64);  // "hh:mm:ss", whatever the time
    EXPECT_FLOAT_EQ(target.pixel(3)[0], 0.0f);       // the empty third line
    EXPECT_FLOAT_EQ(target.pixel(4)[0], 1.0f / 2048);
    EXPECT_FLOAT_EQ(target.pixel(5)[0], 192.0f / 1024);
    // The trailing "|" makes an empty third line, so the count is 3.
    EXPECT_FLOAT_EQ(target.pixel(6)[0], 3.0f);
    // Row 3 is not in use, so w + x is 0.
    EXPECT_FLOAT_EQ(target.pixel(7)[0], 0.0f);
    const std::vector<std::string>& keys = probe(id).brandState().atlas.rowKeys;
    // The key list holds 16 entries whatever the line count. The time line's key ends with '\x1f'
    // and then the eight characters "hh:mm:ss", whose second ':' sits three from the end.
    ASSERT_EQ(keys.size(), 16u);
    EXPECT_EQ(keys[1].size(), keys[1].find('\x1f') + 1 + 8);
    EXPECT_EQ(keys[1][keys[1].size() - 3], ':');

    // Seventeen lines: the seventeenth is dropped.
    set_text(dispatcher, id, "Brand_Text", "1|2|3|4|5|6|7|8|9|10|11|12|13|14|15|16|17");
    ASSERT_EQ(host.process(id, target), FF_SUCCESS);
    // Lines beyond the sixteenth are dropped, so the count stops at 16.
    EXPECT_FLOAT_EQ(target.pixel(6)[0], 16.0f);
    host.deinstantiate(id);
  }
  // Deleted only after the inner scope has destroyed the target.
  glDeleteTextures(1, &input);
}

}  // namespace
}  // namespace brand_test
