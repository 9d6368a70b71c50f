// Where the styles draw relative to their faces, against CPU layouts: Surveillance's and Crowd
// Color's brackets and lift, Panels' connector and digit tag, Measure's crops, line and tags,
// Flower Veil's bent band, Face Card's card, frame and picture. And the styles that cull their
// work by bounds draw exactly what they draw with the culling taken out.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <memory>
#include <string>
#include <vector>

#include "face/layout/styles.h"
#include "tests/gl/face/shaders/style_scene.h"
#include "tests/support/gl_test.h"
#include "tests/support/reference.h"

namespace {

using namespace face_styles_test;
using face::Style;

float style_value(Style style) { return static_cast<float>(face::style_index(style)); }
namespace ref = shaderlib_test::ref;

constexpr float kPx = 1.0f / kHeight;

float fract(float x) { return x - std::floor(x); }
float luma(const std::array<float, 3>& c) { return 0.299f * c[0] + 0.587f * c[1] + 0.114f * c[2]; }

struct V2 {
  float x, y;
};
V2 operator+(V2 a, V2 b) { return {a.x + b.x, a.y + b.y}; }
V2 operator-(V2 a, V2 b) { return {a.x - b.x, a.y - b.y}; }
V2 operator*(V2 a, float k) { return {a.x * k, a.y * k}; }
float dot(V2 a, V2 b) { return a.x * b.x + a.y * b.y; }
float length(V2 a) { return std::hypot(a.x, a.y); }
V2 pixel_P(int x, int y) { return {Px_of(x), Py_of(y)}; }
V2 uv_to_P(float u, float v) { return {u * kAspect, v}; }

float seg_dist(V2 p, V2 a, V2 b) {
  const V2 pa = p - a, ba = b - a;
  const float t = std::clamp(dot(pa, ba) / std::max(dot(ba, ba), 1e-8f), 0.0f, 1.0f);
  return length(pa - ba * t);
}

// A face of eye distance ed (P) centred at c (P) and turned by roll radians, with an upright box.
SceneFace turned_face(V2 c, float ed, float roll, float id) {
  const float cs = std::cos(roll), sn = std::sin(roll);
  auto uv = [&](float x, float y) { return V2{(c.x + x * cs - y * sn) / kAspect, c.y + x * sn + y * cs}; };
  const V2 e1 = uv(-ed / 2, 0), e2 = uv(ed / 2, 0), nose = uv(0, -0.45f * ed), mouth = uv(0, -ed);
  return {{(c.x - 0.9f * ed) / kAspect, c.y - 1.5f * ed, (c.x + 0.9f * ed) / kAspect, c.y + 0.8f * ed},
          {1, id, 0.9f, 2},
          {e1.x, e1.y, e2.x, e2.y},
          {nose.x, nose.y, mouth.x, mouth.y}};
}

bool near_texel_edge(V2 P) {
  const float fx = fract(P.x / kAspect * kWidth), fy = fract(P.y * kHeight);
  return fx < 0.1f || fx > 0.9f || fy < 0.1f || fy > 0.9f;
}

class StylePlacement : public tv_test::GLTest {
 protected:
  void SetUp() override {
    tv_test::GLTest::SetUp();
    if (HasFatalFailure()) return;
    scene_ = std::make_unique<StyleScene>();
    ASSERT_EQ(scene_->error(), "");
    scene_->clone_table(1.5f, 3.2f);
  }
  std::vector<Vec4> style(Style s) {
    scene_->program().set("Style", style_value(s));
    return scene_->draw();
  }
  std::unique_ptr<StyleScene> scene_;
};

std::vector<SceneFace> opaque_two_faces() {
  std::vector<SceneFace> faces = two_faces();
  for (SceneFace& f : faces) f.info[0] = 1;
  return faces;
}

// Surveillance and Crowd Color, plain (no tint, labels, scan or scan lines): accent brackets just
// outside the box corners and a hairline just inside its edge, the face lifted inside the box, the
// picture untouched elsewhere.
TEST_F(StylePlacement, SurveillanceAndCrowdColorBracketAndLiftTheBox) {
  auto& p = scene_->program();
  for (const char* off : {"Tint", "Scanlines", "Scan", "Labels"}) p.param(off, 0);
  const std::vector<SceneFace> faces = opaque_two_faces();
  scene_->faces(faces);
  const float lw = 2 * kPx;
  const std::array<float, 3> accent = {1.0f, 26 / 255.0f, 26 / 255.0f};
  const std::array<float, 3> light = {216 / 255.0f, 204 / 255.0f, 204 / 255.0f};
  for (Style s : {Style::surveillance, Style::crowdColor}) {
    SCOPED_TRACE(face::kStyles[face::style_index(s)].name);
    const std::vector<Vec4> image = style(s);
    int brackets = 0, lifted = 0;
    for (int y = 0; y < kHeight; ++y) {
      for (int x = 0; x < kWidth; ++x) {
        const V2 P = pixel_P(x, y);
        bool accented = false, inside = false, unsure = false;
        for (const SceneFace& f : faces) {
          const V2 lo = uv_to_P(f.box[0], f.box[1]), hi = uv_to_P(f.box[2], f.box[3]);
          // d: depth inside the box (negative outside); c: distance to the nearest corner's sides.
          const float d = std::min(std::min(P.x - lo.x, hi.x - P.x), std::min(P.y - lo.y, hi.y - P.y));
          const float cx = std::min(std::abs(P.x - lo.x), std::abs(P.x - hi.x));
          const float cy = std::min(std::abs(P.y - lo.y), std::abs(P.y - hi.y));
          const float arm = std::min(hi.x - lo.x, hi.y - lo.y) * 0.22f;
          inside = inside || d > lw;
          accented = accented || (d >= 0 && d < lw) ||
                     (d <= 0 && d >= -3 * lw && std::min(cx, cy) <= 3 * lw && std::max(cx, cy) <= arm);
          for (float edge : {d, d - lw, d + 3 * lw, std::min(cx, cy) - 3 * lw, std::max(cx, cy) - arm}) {
            unsure = unsure || std::abs(edge) < 0.3f * kPx;
          }
        }
        if (unsure) continue;
        const auto in = input_pm(x, y);
        const std::array<float, 3> rgb = input_rgb_at(P.x, P.y);
        Vec4 want{in[0], in[1], in[2], in[3]};
        if (accented) {
          want = {accent[0], accent[1], accent[2], 1};
          ++brackets;
        } else if (inside) {
          const float L = luma(rgb);
          for (int ch = 0; ch < 3; ++ch) {
            const float pop = s == Style::surveillance ? rgb[ch] + (light[ch] * (0.25f + L) - rgb[ch]) * 0.25f
                                                       : rgb[ch] + ((ch == 0   ? 1.0f
                                                                     : ch == 1 ? 0.42f
                                                                               : 0.12f) *
                                                                        (0.25f + L * 1.2f) -
                                                                    rgb[ch]) *
                                                                       0.65f;
            want[ch] = pop * in[3];
          }
          lifted += in[3] > 0;
        }
        for (int ch = 0; ch < 4; ++ch) ASSERT_NEAR(at(image, x, y)[ch], want[ch], 2e-3f) << x << "," << y;
      }
    }
    EXPECT_GT(brackets, 100);
    EXPECT_GT(lifted, 1000);
  }
}

// Panels: the yellow line from each panel's bottom to its face's widened box, and the "IDID CC"
// digit tag above the box's left corner.
TEST_F(StylePlacement, PanelsJoinEachPanelToItsFaceAndTagTheBox) {
  const std::vector<SceneFace> faces = opaque_two_faces();
  scene_->faces(faces);
  const std::vector<Vec4> image = style(Style::panels);
  const float lw4 = 2 * kPx, slotW = kAspect / 2, lh = 11 * kPx;
  struct Layout {
    V2 fc, fh, pc, ph, l0;
  };
  std::vector<Layout> layout;
  for (size_t i = 0; i < faces.size(); ++i) {
    const SceneFace& f = faces[i];
    const V2 lo = uv_to_P(f.box[0], f.box[1]), hi = uv_to_P(f.box[2], f.box[3]);
    const V2 fh = (hi - lo) * (0.5f * 1.25f);
    layout.push_back({(lo + hi) * 0.5f,
                      fh,
                      {(i + 0.5f) * slotW, 0.86f},
                      {std::min(slotW * 0.42f, 0.11f), 0.1f},
                      {lo.x - fh.x * 0.25f, hi.y + fh.y * 0.25f + 2 * lw4}});
  }
  auto in_tag = [&](V2 P, const Layout& l, float grow) {
    const V2 q = P - l.l0;
    return q.x > -grow && q.x < 7 * 0.75f * lh + grow && q.y > -grow && q.y < lh + grow;
  };
  // Anything of face j at P: box outline, panel, connector or tag.
  auto touched_by = [&](V2 P, size_t j) {
    const Layout& l = layout[j];
    const float box = std::max(std::abs(P.x - l.fc.x) - l.fh.x, std::abs(P.y - l.fc.y) - l.fh.y);
    const float panel = std::max(std::abs(P.x - l.pc.x) - l.ph.x, std::abs(P.y - l.pc.y) - l.ph.y);
    return std::abs(box) < 2 * lw4 || panel < 2 * lw4 ||
           seg_dist(P, l.pc - V2{0, l.ph.y}, {l.fc.x, l.fc.y + l.fh.y}) < 2 * lw4 || in_tag(P, l, 2 * lw4);
  };

  int joined = 0;
  for (size_t i = 0; i < layout.size(); ++i) {
    const Layout& l = layout[i];
    for (int y = 0; y < kHeight; ++y) {
      for (int x = 0; x < kWidth; ++x) {
        const V2 P = pixel_P(x, y);
        if (seg_dist(P, l.pc - V2{0, l.ph.y}, {l.fc.x, l.fc.y + l.fh.y}) > 0.3f * kPx) continue;
        const float box = std::max(std::abs(P.x - l.fc.x) - l.fh.x, std::abs(P.y - l.fc.y) - l.fh.y);
        const float panel = std::max(std::abs(P.x - l.pc.x) - l.ph.x, std::abs(P.y - l.pc.y) - l.ph.y);
        bool later = std::abs(box) < 2 * lw4 || panel < 2 * lw4 || in_tag(P, l, 2 * lw4);
        for (size_t j = i + 1; j < layout.size(); ++j) later = later || touched_by(P, j);
        if (later) continue;
        // At least 0.72 yellow over the panel-tinted picture.
        const Vec4& got = at(image, x, y);
        EXPECT_GE(got[0], 0.72f) << x << "," << y;
        EXPECT_GE(got[1], 0.61f) << x << "," << y;
        EXPECT_LE(got[2], 0.35f) << x << "," << y;
        ++joined;
      }
    }
  }
  EXPECT_GT(joined, 10);

  // The first face's tag: yellow, with the digits of "IDID CC" in black.
  static const int kGlyphs[16] = {15324974, 4591758,  31504927, 31496254, 19496002, 33060926, 15235630, 32540804,
                                  15252014, 15252526, 15269425, 32045630, 16269839, 32032318, 33061407, 33061392};
  const int id = static_cast<int>(faces[0].info[1]), percent = static_cast<int>(faces[0].info[2] * 100);
  auto digit = [&](int ci) {
    if (ci <= 3) return ((id * 40503 + 7919) >> (4 * (3 - ci))) & 15;
    return ci == 5 ? percent / 10 : ci == 6 ? percent % 10 : -1;
  };
  int tagged = 0, inked = 0;
  for (int y = 0; y < kHeight; ++y) {
    for (int x = 0; x < kWidth; ++x) {
      const V2 P = pixel_P(x, y);
      const V2 q = P - layout[0].l0;
      const float lx = q.x / (0.75f * lh), ly = q.y / lh;
      if (lx < 0 || lx >= 7 || ly < 0 || ly >= 1 || touched_by(P, 1)) continue;
      const float gx = fract(lx) * 6, gy = ly * 7;
      if (fract(gx) < 0.1f || fract(gx) > 0.9f || fract(gy) < 0.1f || fract(gy) > 0.9f) continue;
      const int g = digit(static_cast<int>(lx)), cx = static_cast<int>(gx), cy = static_cast<int>(gy);
      const bool ink = g >= 0 && cx <= 4 && cy >= 1 && cy <= 5 && ((kGlyphs[g] >> (24 - ((5 - cy) * 5 + cx))) & 1);
      const Vec4 want = ink ? Vec4{0, 0, 0, 1} : Vec4{1.0f, 0.85f, 0.1f, 1};
      for (int ch = 0; ch < 4; ++ch) ASSERT_NEAR(at(image, x, y)[ch], want[ch], 1e-3f) << x << "," << y;
      ++tagged;
      inked += ink;
    }
  }
  EXPECT_GT(tagged, 100);
  EXPECT_GT(inked, 15);
}

// One Measure crop as the style lays it out.
struct Crop {
  V2 qc, qh, feature;
  float c, s, zoom, tilt;
  // lp = M * (P - qc) with M the rotation by the tilt.
  V2 local(V2 P) const {
    const V2 d = P - qc;
    return {c * d.x - s * d.y, s * d.x + c * d.y};
  }
  // The tag's origin: the crop's corner at lp = qh.
  V2 corner() const { return {qc.x + c * qh.x + s * qh.y, qc.y - s * qh.x + c * qh.y}; }
};

std::vector<Crop> measure_layout(const SceneFace& f, int slot, float time, float clone_rate) {
  const V2 lo = uv_to_P(f.box[0], f.box[1]), hi = uv_to_P(f.box[2], f.box[3]);
  const V2 e1 = uv_to_P(f.eyes[0], f.eyes[1]), e2 = uv_to_P(f.eyes[2], f.eyes[3]);
  const V2 fc = (lo + hi) * 0.5f, fh = (hi - lo) * 0.5f;
  const float ed = length(e2 - e1);
  const V2 mp = {(e1.x + e2.x) * 0.5f, lo.y + fh.y * 0.45f};
  const float moves = std::floor(time * clone_rate * 0.25f) * 0.1f;
  std::vector<Crop> crops;
  for (int k = 0; k < 7; ++k) {
    const auto h = ref::hash32(static_cast<float>(k), static_cast<float>(slot) + moves);
    const float tilt = (h[2] - 0.5f) * 1.2f;
    crops.push_back({fc + V2{(h[0] - 0.5f) * fh.x * 3.4f, (h[1] - 0.5f) * fh.y * 3.0f},
                     V2{0.45f + 0.35f * h[2], 0.3f + 0.2f * h[0]} * ed,
                     k % 3 == 0   ? e1
                     : k % 3 == 1 ? e2
                                  : mp,
                     std::cos(tilt), std::sin(tilt), 0.9f + 0.3f * h[1], tilt});
  }
  return crops;
}

// Measure: every crop shows its feature magnified, the blue line runs from crop to crop, and each
// pale tag starts on its crop's upper-right corner, whichever way the crop is tilted.
TEST_F(StylePlacement, MeasureTagsSitOnTheirCropsCornersAtEveryTilt) {
  const SceneFace face = turned_face({0.5f * kAspect, 0.5f}, 0.12f, 0, 1);
  scene_->faces({face});
  auto& p = scene_->program();
  const float clone_rate = 1.5f, label = 2;
  p.param("Clone_Rate", clone_rate);
  p.param("Label_Size", label);
  const float lw6 = 2 * kPx * 0.7f, th = 9 * kPx * label;
  const V2 fc = uv_to_P((face.box[0] + face.box[2]) * 0.5f, (face.box[1] + face.box[3]) * 0.5f);
  const V2 cell = {th * 0.75f, th};
  auto in_tag = [&](const Crop& c, V2 P, float grow) {
    const V2 t = P - c.corner();
    return t.x > -0.2f * cell.x - grow && t.x < 4.2f * cell.x + grow && t.y > -0.2f * cell.y - grow &&
           t.y < 1.2f * cell.y + grow;
  };
  auto on_crop = [](const Crop& c, V2 P, float grow) {
    const V2 l = c.local(P);
    return std::abs(l.x) < c.qh.x + grow && std::abs(l.y) < c.qh.y + grow;
  };
  const float grow = lw6 + kPx;

  int tilted_down = 0, level = 0, tilted_up = 0, crop_pixels = 0, line_pixels = 0;
  // Layouts move every 4 / Clone_Rate seconds; these cover tilts near -0.6, 0 and 0.6.
  for (int move : {0, 1, 2, 3, 5, 8}) {
    const float time = move * 4 / clone_rate + 0.1f;
    p.set("time", time);
    const std::vector<Vec4> image = style(Style::measure);
    const std::vector<Crop> crops = measure_layout(face, 0, time, clone_rate);
    auto drawn_after = [&](size_t k, V2 P) {
      for (size_t j = k + 1; j < crops.size(); ++j) {
        if (on_crop(crops[j], P, grow) || seg_dist(P, crops[j - 1].qc, crops[j].qc) < grow ||
            in_tag(crops[j], P, grow)) {
          return true;
        }
      }
      return false;
    };
    for (size_t k = 0; k < crops.size(); ++k) {
      const Crop& c = crops[k];
      const V2 prev = k == 0 ? fc : crops[k - 1].qc;
      int pale = 0;
      for (int y = 0; y < kHeight; ++y) {
        for (int x = 0; x < kWidth; ++x) {
          const V2 P = pixel_P(x, y);
          const Vec4& got = at(image, x, y);
          // The tag's top and bottom rows carry no ink: the tag's pale ground.
          const V2 t = P - c.corner();
          const float tx = t.x / cell.x, ty = t.y / cell.y;
          if (tx > 0.05f && tx < 3.95f && ((ty > -0.15f && ty < 0.08f) || (ty > 0.9f && ty < 1.15f)) &&
              !drawn_after(k, P)) {
            const Vec4 want = {0.96f, 1.0f, 0.92f, 1.0f};
            for (int ch = 0; ch < 4; ++ch) {
              ASSERT_NEAR(got[ch], want[ch], 1e-3f)
                  << "tag of crop " << k << " tilted " << c.tilt << " at " << x << "," << y;
            }
            ++pale;
          }
          if (in_tag(c, P, grow) || drawn_after(k, P) || seg_dist(P, prev, c.qc) < grow) continue;
          // Inside the crop: the feature, magnified about its centre.
          const V2 l = c.local(P);
          if (std::abs(l.x) < c.qh.x - grow && std::abs(l.y) < c.qh.y - grow) {
            const V2 src = c.feature + l * c.zoom;
            if (near_texel_edge(src)) continue;
            const auto rgb = input_rgb_at(src.x, src.y);
            for (int ch = 0; ch < 3; ++ch)
              ASSERT_NEAR(got[ch], rgb[ch], 2e-3f) << "crop " << k << " at " << x << "," << y;
            ASSERT_EQ(got[3], 1.0f);
            ++crop_pixels;
          }
        }
      }
      // The line into this crop, 0.8 blue over whatever lies under it.
      for (int y = 0; y < kHeight; ++y) {
        for (int x = 0; x < kWidth; ++x) {
          const V2 P = pixel_P(x, y);
          if (seg_dist(P, prev, c.qc) > 0.1f * kPx || in_tag(c, P, grow) || drawn_after(k, P)) continue;
          const V2 l = c.local(P);
          if (std::abs(std::max(std::abs(l.x) - c.qh.x, std::abs(l.y) - c.qh.y)) < grow) continue;
          const Vec4& got = at(image, x, y);
          EXPECT_NEAR(got[0], 0.3f, 0.12f) << "line " << k << " at " << x << "," << y;
          EXPECT_NEAR(got[1], 0.42f, 0.12f) << "line " << k << " at " << x << "," << y;
          EXPECT_NEAR(got[2], 0.85f, 0.13f) << "line " << k << " at " << x << "," << y;
          ++line_pixels;
        }
      }
      if (pale < 20) continue;  // mostly hidden or off the picture
      tilted_down += c.tilt < -0.45f;
      level += std::abs(c.tilt) < 0.15f;
      tilted_up += c.tilt > 0.45f;
    }
  }
  EXPECT_GT(tilted_down, 0);
  EXPECT_GT(level, 0);
  EXPECT_GT(tilted_up, 0);
  EXPECT_GT(crop_pixels, 500);
  EXPECT_GT(line_pixels, 40);
}

// Flower Veil at the defaults on a face tilted either way: blossoms reach both ends of the band,
// follow its bend down around the head, and the culling loses none of them.
TEST_F(StylePlacement, FlowerVeilCoversItsWholeBentBandAndCullsNothing) {
  const std::string unculled = main_text_with({
      {"        if (abs(lp.x) > halfW * 1.35 + reach + ed * 0.01) continue;\n", ""},
      {"        if (abs(lp.y) > veilProfile(inner, halfW, halfH) * 1.35 + reach) continue;\n", ""},
      {"if (most <= 0.0 || h.z > most) continue;", "if (most <= 0.0) continue;"},
      {"            if (dot(dq, dq) > rad * rad * 1.0001) continue;\n", ""},
  });
  ASSERT_FALSE(unculled.empty());
  StyleScene full(unculled);
  ASSERT_EQ(full.error(), "");
  const float ed = 0.1f, halfW = ed * 3.2f, halfH = ed * 0.75f, reach = ed * 0.09f * 1.3f;
  for (float roll : {-0.5f, 0.0f, 0.5f}) {
    SCOPED_TRACE(roll);
    const SceneFace face = turned_face({0.5f * kAspect, 0.62f}, ed, roll, 3);
    for (StyleScene* s : {scene_.get(), &full}) {
      s->faces({face});
      s->program().set("Style", style_value(Style::flowerVeil));
      s->program().set("time", 1.3f);
    }
    const std::vector<Vec4> culled = scene_->draw();
    EXPECT_EQ(mismatches(culled, full.draw(), 1e-5f), 0);
    scene_->faces({face}, 0);
    const std::vector<Vec4> bare = scene_->draw();

    const V2 ax = {std::cos(roll), std::sin(roll)}, ay = {-ax.y, ax.x};
    const V2 ec =
        uv_to_P((face.eyes[0] + face.eyes[2]) * 0.5f, (face.eyes[1] + face.eyes[3]) * 0.5f) + ay * (ed * 0.08f);
    float left = 0, right = 0;
    int veiled = 0;
    for (int y = 0; y < kHeight; ++y) {
      for (int x = 0; x < kWidth; ++x) {
        if (mismatches({at(culled, x, y)}, {at(bare, x, y)}, 0.02f) == 0) continue;  // no blossom
        const V2 P = pixel_P(x, y);
        const float lx = dot(P - ec, ax), ly = dot(P - ec, ay);
        left = std::min(left, lx / halfW);
        right = std::max(right, lx / halfW);
        // Across the bent band: within its height, grown by the blossoms' reach.
        const float across = ly + lx * lx / halfW * 0.6f + lx * 0.12f;
        EXPECT_LE(std::abs(across), halfH * 1.35f + reach + kPx) << x << "," << y;
        ++veiled;
      }
    }
    EXPECT_GT(veiled, 500);
    EXPECT_LT(left, -0.9f);
    EXPECT_GT(right, 0.9f);
  }
}

// Face Card with card offsets and Card_Zoom: the picture inside the card is the face magnified
// about its centre and moved with the card, the frame lies on the card's edge, and outside the
// card nothing is drawn (Background 0).
TEST_F(StylePlacement, FaceCardPlacesItsCardFrameAndPicture) {
  auto& p = scene_->program();
  for (const char* off : {"Tint", "Face_Pop", "Scanlines", "Card_Tilt", "Background"}) p.param(off, 0);
  p.set("fontLabels", 0);
  const float zoom = 1.6f;
  p.param("Card_Zoom", zoom);
  const std::vector<SceneFace> faces = two_faces();
  const V2 offsets[2] = {{0.06f, -0.03f}, {-0.02f, 0.05f}};
  scene_->card_offsets({{offsets[0].x, offsets[0].y}, {offsets[1].x, offsets[1].y}});
  scene_->faces(faces);
  const std::vector<Vec4> image = style(Style::faceCard);
  struct Card {
    V2 fc, cc, hs;
    float fa, cw;
  };
  std::vector<Card> cards;
  for (size_t i = 0; i < faces.size(); ++i) {
    const SceneFace& f = faces[i];
    const V2 lo = uv_to_P(f.box[0], f.box[1]), hi = uv_to_P(f.box[2], f.box[3]);
    const V2 fsz = (hi - lo) * (1 / 1.25f), fc = (lo + hi) * 0.5f;
    const float cw = std::max(fsz.x, fsz.y * 0.8f) * 2.15f, ch = cw / 0.72f;
    cards.push_back({fc, fc + V2{0, ch * 0.11f} + offsets[i], {cw * 0.5f, ch * 0.5f}, f.info[0], cw});
  }
  const float lw = 0.9f * kPx, reach = 3 * lw + 2 * kPx;
  int pictured = 0, framed = 0, empty = 0;
  for (int y = 0; y < kHeight; ++y) {
    for (int x = 0; x < kWidth; ++x) {
      const V2 P = pixel_P(x, y);
      const Vec4& got = at(image, x, y);
      float sd[2];
      bool corner[2];
      for (int i = 0; i < 2; ++i) {
        const V2 q = P - cards[i].cc;
        sd[i] = std::max(std::abs(q.x) - cards[i].hs.x, std::abs(q.y) - cards[i].hs.y);
        corner[i] =
            std::max(cards[i].hs.x - std::abs(q.x), cards[i].hs.y - std::abs(q.y)) < cards[i].cw * 0.075f + 2 * kPx;
      }
      if (sd[0] > reach && sd[1] > reach) {
        ASSERT_EQ(got, (Vec4{0, 0, 0, 0})) << x << "," << y;
        ++empty;
        continue;
      }
      // Only where one card reaches.
      const int i = sd[0] <= reach ? 0 : 1;
      if (sd[1 - i] <= reach || corner[i]) continue;
      const Card& c = cards[static_cast<size_t>(i)];
      if (sd[i] < -3 * kPx) {
        const V2 src = c.fc + (P - offsets[i] - c.fc) * (1 / zoom);
        if (near_texel_edge(src)) continue;
        const auto rgb = input_rgb_at(src.x, src.y);
        for (int ch = 0; ch < 3; ++ch) ASSERT_NEAR(got[ch], rgb[ch] * c.fa, 2e-3f) << x << "," << y;
        ASSERT_NEAR(got[3], c.fa, 1e-4f) << x << "," << y;
        ++pictured;
      } else if (std::abs(sd[i]) < 0.3f * kPx) {
        // The frame: cyan at 0.85 over at most 0.15 of the picture.
        EXPECT_GE(got[2], 0.85f * c.fa) << x << "," << y;
        EXPECT_LE(got[0], (0.25f * 0.85f + 0.15f) * c.fa) << x << "," << y;
        ++framed;
      }
    }
  }
  EXPECT_GT(pictured, 2000);
  EXPECT_GT(framed, 20);
  EXPECT_GT(empty, 10000);
}

// Eye Clone visits only the clones whose strips are within reach of the pixel: the same picture as
// visiting every clone, with wide outlines, large numbers and a face tilted over others.
TEST_F(StylePlacement, EyeCloneCullsNoCopy) {
  const std::string unculled = main_text_with({
      {"int s0 = cloneStrip(f.P.x - reachX);", "int s0 = 0;"},
      {"int s1 = cloneStrip(f.P.x + reachX);", "int s1 = CLONE_STRIPS - 1;"},
  });
  ASSERT_FALSE(unculled.empty());
  StyleScene full(unculled);
  ASSERT_EQ(full.error(), "");
  std::vector<SceneFace> faces = two_faces();
  faces.push_back(turned_face({1.2f, 0.4f}, 0.15f, 0.4f, 7));
  struct Setting {
    float clones, line, label, time;
  };
  for (const Setting& s : {Setting{34, 2, 1, 3.2f}, Setting{40, 8, 3, 11.0f}, Setting{7, 0.5f, 0.5f, 0.4f}}) {
    SCOPED_TRACE(testing::Message() << s.clones << " clones, line " << s.line << ", label " << s.label);
    for (StyleScene* sc : {scene_.get(), &full}) {
      sc->faces(faces);
      sc->clone_table(1.5f, s.time);
      sc->program().set("Style", style_value(Style::eyeClone));
      sc->program().param("Clones", s.clones);
      sc->program().param("Line_Width", s.line);
      sc->program().param("Label_Size", s.label);
    }
    const std::vector<Vec4> culled = scene_->draw();
    EXPECT_EQ(mismatches(culled, full.draw(), 1e-6f), 0);
    scene_->faces(faces, 0);
    EXPECT_GT(mismatches(culled, scene_->draw(), 0.05f), 2000) << "copies drawn";
  }
}

}  // namespace
