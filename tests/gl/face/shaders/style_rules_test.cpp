// The distinctive rules of the styles, each against a CPU computation or a rendering that must
// come out the same: which faces count, clamped choices, Surveillance's moving label bar, Eye
// Clone's copies and counts, Circuit's
// mirror and holes, Panels' crops, Eye Band's stripes, Mesh's wireframe and rim fade, Feature
// Hack's parts and switches, Flower Veil's density, Face Card's tilt and header; labels and
// Measure's tags moved by the layout's offsets.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <iterator>
#include <memory>
#include <vector>

#include "face/layout/styles.h"
#include "tests/gl/face/shaders/style_scene.h"
#include "tests/support/gl_test.h"
#include "tests/support/reference.h"

namespace {

using namespace face_styles_test;
using face::Style;

// CPU copy of smoothstep: t is x's position between a and b, clamped to 0..1, then eased as
// t²(3−2t). When a equals b there is nothing to divide by, so it becomes a hard step that is 1
// from x = a on. Example: a 0, b 1, x 0.5 gives t 0.5 and 0.25 × 2 = 0.5.
float smooth(float a, float b, float x) {
  const float t = a == b ? (x >= a ? 1.0f : 0.0f) : std::clamp((x - a) / (b - a), 0.0f, 1.0f);
  return t * t * (3 - 2 * t);
}
// Takes the floor rather than truncating, so negative inputs wrap into 0..1: fract(−0.25) is 0.75.
float fract(float x) { return x - std::floor(x); }
// The Rec. 601 luma weights. The Eye Clone and Panels checks use this as the grey they expect from
// a source colour.
float luma(float r, float g, float b) { return 0.299f * r + 0.587f * g + 0.114f * b; }

// A single upright face centred on the picture's middle column (uv x 0.5, a pixel boundary).
SceneFace centred_face() {
  // The box spans x 0.42–0.58 and y 0.3–0.7, and the eye points sit at x 0.46 and 0.54 on y 0.56.
  // Both are symmetric about x 0.5, so column x and column kWidth−1−x see mirrored geometry.
  return {{0.42f, 0.3f, 0.58f, 0.7f}, {1, 1, 0.9f, 0}, {0.46f, 0.56f, 0.54f, 0.56f}, {0.5f, 0.47f, 0.5f, 0.4f}};
}

// Gives each test a fresh scene holding two faces. Program settings made in a test carry over to
// every later draw in that test until it sets them again.
class FaceStyleRules : public tv_test::GLTest {
 protected:
  // The scene needs the context GLTest makes current.
  void SetUp() override {
    tv_test::GLTest::SetUp();
    // A fatal failure in GLTest's setup means there may be no context, so the scene is not built.
    if (HasFatalFailure()) return;
    scene_ = std::make_unique<StyleScene>();
    // An empty error string is the only sign of success the scene gives; any other text fails
    // setup here.
    ASSERT_EQ(scene_->error(), "");
    scene_->faces(two_faces());
    // The default clone table uses the same arguments the Eye Clone test passes later when it
    // reads the table back.
    scene_->clone_table(1.5f, 3.2f);
  }
  // Sends the style's table index as a float through the same path as style_value. The clamping
  // test can then feed indices that no enum value has.
  std::vector<Vec4> style(Style s) { return style_value(static_cast<float>(face::style_index(s))); }
  std::vector<Vec4> style_value(float value) {
    scene_->program().set("Style", value);
    return scene_->draw();
  }
  std::unique_ptr<StyleScene> scene_;
};

// Gives each row of the style table its own trace, so a failure names the style.
TEST_F(FaceStyleRules, FaintFacesAreDrawnOnlyBySurveillanceAndCrowdColor) {
  std::vector<SceneFace> faint = two_faces();
  // Only the first info value is lowered; positions and eyes stay as in two_faces.
  for (SceneFace& f : faint) f.info[0] = 0.03f;
  for (const face::StyleRow& row : face::kStyles) {
    SCOPED_TRACE(row.name);
    // Each pass draws the faint faces first, then the same faces with a count of 0. The count has
    // to be reset at the top of the loop because the second call leaves it at 0.
    scene_->faces(faint);
    const std::vector<Vec4> drawn = style(row.style);
    scene_->faces(faint, 0);
    const std::vector<Vec4> none = style(row.style);
    // These two styles must change at least one pixel by more than 1e-4. Every other style must
    // match the faceless picture exactly.
    if (row.style == Style::surveillance || row.style == Style::crowdColor) {
      EXPECT_GT(mismatches(drawn, none, 1e-4f), 0);
    } else {
      EXPECT_EQ(mismatches(drawn, none, 0), 0);
    }
  }
}

TEST_F(FaceStyleRules, StyleAndPaletteOutsideTheirRangesAreClamped) {
  const std::vector<Vec4> surveillance = style(Style::surveillance);
  // A Style value one past the end of kStyles, and a negative one, must both render exactly like
  // Surveillance.
  EXPECT_EQ(mismatches(style_value(static_cast<float>(std::size(face::kStyles))), surveillance, 0), 0);
  EXPECT_EQ(mismatches(style_value(-3), surveillance, 0), 0);
  // Palette 9 must equal Palette 3, and −4 must equal 0, so both ends of the palette range clamp.
  scene_->program().set("Palette", 3);
  const std::vector<Vec4> mono = style(Style::surveillance);
  scene_->program().set("Palette", 9);
  EXPECT_EQ(mismatches(style(Style::surveillance), mono, 0), 0);
  scene_->program().set("Palette", 0);
  const std::vector<Vec4> red = style(Style::surveillance);
  scene_->program().set("Palette", -4);
  EXPECT_EQ(mismatches(style(Style::surveillance), red, 0), 0);
}

TEST_F(FaceStyleRules, SurveillanceLabelBarBreathesSwaysAndGlitches) {
  namespace ref = shaderlib_test::ref;
  auto& p = scene_->program();
  // Font labels make the bar sample labelTex, which is replaced below by a known stripe pattern.
  p.set("fontLabels", 1);
  // Scan is off, and the three movements are on, so every pixel of the bar follows the model
  // computed here.
  p.param("Scan", 0);
  for (const char* moving : {"Text_Zoom", "Text_Sway", "Text_Noise"}) p.param(moving, 1);
  const SceneFace f = two_faces()[0];
  // px is one pixel in picture-height units, and lw is a two-pixel line. The second info value
  // seeds every hash below.
  const float px = 1.0f / kHeight, lw = 2 * px, id = f.info[1];
  // The label is at least 16 pixels tall, or 16% of the box height if that is more. The text width
  // follows from the height by the fixed ratio 1024/1152.
  const float lh = std::max(16 * px, (f.box[3] - f.box[1]) * 0.16f), tw = lh * (1024.0f / 1152.0f);
  // Each checked pixel should equal accent mixed toward text by the ink value: ink 0 gives pure
  // accent, ink 1 gives pure text.
  const float accent[3] = {1.0f, 26 / 255.0f, 26 / 255.0f}, text[3] = {20 / 255.0f, 0, 0};
  // A label of 64 texels, ink in every other one, fine enough for the split copy to show; the
  // texture repeats beyond its ends.
  std::vector<std::array<unsigned char, 4>> stripes;
  // Even texels are opaque red at full ink and odd texels are empty, so a shift of one texel flips
  // the ink.
  for (int k = 0; k < 64; ++k) stripes.push_back({static_cast<unsigned char>(k % 2 == 0 ? 255 : 0), 0, 0, 255});
  p.texture("labelTex", 7, 64, 1, stripes);
  // Texel index of u after wrapping: u 0.5 lands on texel 32, which is even, so the result is 1.
  auto ink_at = [](float u) { return static_cast<int>(std::floor(fract(u) * 64)) % 2 == 0 ? 1.0f : 0.0f; };
  // True when v lies within margin of a whole number. Pixels there could sample either neighbour,
  // so they are skipped rather than judged.
  auto near_edge = [](float v, float margin) { return fract(v) < margin || fract(v) > 1 - margin; };
  int checked = 0, split_frames = 0, jumps = 0;
  for (float t : {0.37f, 2.75f, 5.55f, 8.25f, 40.04f, 77.7f}) {  // 2.75 and 8.25 split the text
    SCOPED_TRACE(t);
    p.set("time", t);
    const std::vector<Vec4> image = style(Style::surveillance);
    // nk steps 14 times a second: t 0.37 gives frame 5. The per-face phase ph offsets every
    // oscillation.
    const float ph = id * 1.7f, nk = std::floor(t * 14);
    // zs makes the bar breathe between 0.91 and 1.09 in scale, and sw sways it by at most ±0.07
    // radians.
    const float zs = 1 + 0.09f * std::sin(t * 1.9f + ph), sw = 0.07f * std::sin(t * 1.3f + ph * 2.1f);
    // The centre drifts sideways from the box's middle by up to 0.18 label heights. Vertically it
    // sits 3 line widths plus 0.62 label heights above the box's top edge.
    const float c0x = (f.box[0] + f.box[2]) * 0.5f * kAspect + lh * 0.18f * std::sin(t * 0.9f + ph);
    const float c0y = f.box[3] + 3 * lw + lh * 0.62f;
    // On frames whose hash reaches 0.85, a second copy of the text is offset by 0.004 in texture
    // u.
    const float split = 0.004f * (ref::hash21(nk, id) >= 0.85f ? 1.0f : 0.0f);
    // Split frames are counted before the flicker test, so a frame that flickers still counts as
    // having split.
    split_frames += split > 0;
    if (ref::hash21(nk * 1.3f, id) >= 0.9f) continue;  // a flickering frame: the bar is translucent
    for (int y = 0; y < kHeight; ++y) {
      for (int x = 0; x < kWidth; ++x) {
        const float dx = Px_of(x) - c0x, dy = Py_of(y) - c0y;
        // Undoes the sway rotation and the zoom, giving coordinates in the bar's own frame,
        // centred on c0.
        float qx = (dx * std::cos(sw) - dy * std::sin(sw)) / zs, qy = (dx * std::sin(sw) + dy * std::cos(sw)) / zs;
        // The bar is cut into six horizontal bands. Pixels within 5% of a band border are skipped
        // because the band index could go either way.
        const float band = std::floor((qy / lh + 0.5f) * 6);
        if (near_edge((qy / lh + 0.5f) * 6, 0.05f)) continue;
        // A band whose hash is below 0.35 jumps sideways for this frame, by up to half a label
        // height in either direction.
        if (ref::hash21(nk, band + id) < 0.35f) {
          qx += (ref::hash21(band, nk + 3) - 0.5f) * lh;
          ++jumps;
        }
        // tqx spans the whole bar, which is the text width plus half a label height of padding.
        // ttx spans the text alone.
        const float tqx = qx / (tw + lh * 0.5f) + 0.5f, tqy = qy / lh + 0.5f, ttx = qx / tw + 0.5f;
        // Skips the outer 3% of the bar, the text's two ends, and any point near a texel edge of
        // either the text or its split copy.
        if (tqx < 0.03f || tqx > 0.97f || tqy < 0.03f || tqy > 0.97f) continue;
        if (std::abs(ttx) < 0.03f || std::abs(ttx - 1) < 0.03f) continue;
        if (near_edge(ttx * 64, 0.1f) || near_edge((ttx + split) * 64, 0.1f)) continue;
        // The split copy adds ink at 0.6 strength, and the stronger of the two wins. Outside the
        // text's 0..1 range there is no ink, so the pixel is pure accent.
        const float ink = ttx >= 0 && ttx <= 1 ? std::max(ink_at(ttx), 0.6f * ink_at(ttx + split)) : 0.0f;
        for (int ch = 0; ch < 3; ++ch) {
          ASSERT_NEAR(at(image, x, y)[ch], accent[ch] + (text[ch] - accent[ch]) * ink, 1e-4f) << x << "," << y;
        }
        ++checked;
      }
    }
  }
  // These checks make sure the run actually compared many pixels and actually hit a split frame
  // and a jumping band.
  EXPECT_GT(checked, 300);
  EXPECT_GT(split_frames, 0);
  EXPECT_GT(jumps, 0);
}

TEST_F(FaceStyleRules, EyeCloneCountsItsCopiesAndCopiesTheEyeInGrey) {
  // Sets the copy count and renders Eye Clone with the current faces.
  auto clones = [this](float n) {
    scene_->program().set("Clones", n);
    return style(Style::eyeClone);
  };
  const std::vector<Vec4> forty = clones(40);
  // 55 copies must equal 40 exactly while 39 must differ, so the count is capped at 40.
  EXPECT_EQ(mismatches(clones(55), forty, 0), 0);
  EXPECT_GT(mismatches(clones(39), forty, 1e-4f), 0);

  // Clones 0: only the green source boxes around the eyes differ from the plain grey frame.
  const std::vector<Vec4> boxes = clones(0);
  // Zero faces gives the reference frame with no boxes at all.
  scene_->faces(two_faces(), 0);
  const std::vector<Vec4> plain = clones(0);
  const float lw = 2.0f / kHeight;
  for (int y = 0; y < kHeight; ++y) {
    for (int x = 0; x < kWidth; ++x) {
      bool nearBox = false;
      for (const SceneFace& f : two_faces()) {
        // Eye distance in aspect-corrected units. It scales each source box to 0.42 × 0.26 of this
        // distance on either side of the eye.
        const float ed = std::hypot((f.eyes[2] - f.eyes[0]) * kAspect, f.eyes[3] - f.eyes[1]);
        for (int e = 0; e < 2; ++e) {
          const float dx = std::abs(Px_of(x) - f.eyes[2 * e] * kAspect) - ed * 0.42f;
          const float dy = std::abs(Py_of(y) - f.eyes[2 * e + 1]) - ed * 0.26f;
          // max(dx, dy) is the signed distance to the box's outline. Within one line width of it a
          // pixel may differ, and everywhere else it must match exactly.
          nearBox = nearBox || std::abs(std::max(dx, dy)) < lw;
        }
      }
      if (!nearBox) {
        ASSERT_EQ(at(boxes, x, y), at(plain, x, y)) << x << "," << y;
      }
    }
  }
  EXPECT_GT(mismatches(boxes, plain, 1e-4f), 20);

  // One face, one copy, no number: the copy's pixels are the eye's grey, magnified about its centre.
  scene_->faces(two_faces(), 1);
  // Labels off removes the copy's number, so only the magnified grey image and its outline remain
  // inside the box.
  scene_->program().param("Labels", 0);
  const std::vector<Vec4> table = scene_->clone_table(1.5f, 3.2f);
  const std::vector<Vec4> one = clones(1);
  // Per the code below, t[0] and t[1] are the copy's centre, t[2] its magnification and t[3] the
  // packed value.
  const Vec4 t = table[0];
  const SceneFace face = two_faces()[0];
  // Bit 0 of the packed w: eye 2.
  const bool eye2 = (std::lround(t[3] * 2097152.0f) & 1) == 1;
  const float eye[2] = {(eye2 ? face.eyes[2] : face.eyes[0]) * kAspect, eye2 ? face.eyes[3] : face.eyes[1]};
  int checked = 0;
  for (int y = 0; y < kHeight; ++y) {
    for (int x = 0; x < kWidth; ++x) {
      const float lx = Px_of(x) - t[0], ly = Py_of(y) - t[1];
      const float ed = (face.eyes[2] - face.eyes[0]) * kAspect;
      // Well inside the box (clear of its outline), away from texel edges of the source.
      const float margin = lw + 1.0f / kHeight;
      // Skips pixels outside the box shrunk by one line width plus a pixel, which keeps the
      // outline out of the check.
      if (std::abs(lx) > ed * 0.42f * t[2] - margin || std::abs(ly) > ed * 0.26f * t[2] - margin) continue;
      // Divides the offset by the magnification to find the source point. For example, an offset
      // of 0.03 at magnification 3 samples 0.01 from the eye.
      const float sx = eye[0] + lx / t[2], sy = eye[1] + ly / t[2];
      const float fx = fract(sx / kAspect * kWidth), fy = fract(sy * kHeight);
      // Skips source points within 10% of a texel border, where filtering could blend neighbours.
      if (fx < 0.1f || fx > 0.9f || fy < 0.1f || fy > 0.9f) continue;
      const auto rgb = input_rgb_at(sx, sy);
      const float g = luma(rgb[0], rgb[1], rgb[2]);
      const Vec4& got = at(one, x, y);
      // The copy is grey with red scaled by 0.98 and alpha 1. Blue is not checked.
      EXPECT_NEAR(got[0], g * 0.98f, 2e-3f);
      EXPECT_NEAR(got[1], g, 2e-3f);
      EXPECT_NEAR(got[3], 1.0f, 1e-6f);
      ++checked;
    }
  }
  EXPECT_GT(checked, 30);

  // The copy's green outline runs along its box's edge: green stands out of the grey by 0.75 x its
  // coverage.
  const float ed = (face.eyes[2] - face.eyes[0]) * kAspect;
  int outlined = 0;
  for (int y = 0; y < kHeight; ++y) {
    for (int x = 0; x < kWidth; ++x) {
      const float dx = std::abs(Px_of(x) - t[0]) - ed * 0.42f * t[2],
                  dy = std::abs(Py_of(y) - t[1]) - ed * 0.26f * t[2];
      if (std::max(dx, dy) > 2 * lw) continue;
      // Coverage is 1 on the box's edge and falls to 0 one line width away: d = 0 expects green to
      // exceed red by 0.75, and d = lw expects no excess.
      const float cover = 1 - smooth(0, lw, std::abs(std::max(dx, dy)));
      const Vec4& got = at(one, x, y);
      // The 0.03 tolerance absorbs the small gap that 0.98 already leaves between green and red in
      // the grey fill.
      EXPECT_NEAR(got[1] - got[0], 0.75f * cover, 0.03f) << x << "," << y;
      outlined += cover > 0.5f;
    }
  }
  EXPECT_GT(outlined, 20);
}

TEST_F(FaceStyleRules, CircuitIsMirroredAboutTheEyesAndLeavesEyesAndMouthFree) {
  const SceneFace face = centred_face();
  scene_->faces({face});
  // Line width 1 is fixed so the core colour tested below is predictable.
  scene_->program().set("Line_Width", 1.0f);
  const std::vector<Vec4> image = style(Style::circuit);
  // Bright core pixels (neon x 1.2, clamped) form a pattern symmetric about the face's middle.
  auto core = [&image](int x, int y) {
    const Vec4& c = at(image, x, y);
    // A core pixel has red near 0.66, green above 0.99 and blue near 0.18.
    return std::abs(c[0] - 0.66f) < 0.01f && c[1] > 0.99f && std::abs(c[2] - 0.18f) < 0.01f;
  };
  int cores = 0, asymmetric = 0;
  for (int y = 0; y < kHeight; ++y) {
    for (int x = 0; x < kWidth; ++x) {
      cores += core(x, y);
      // Column x is compared with its mirror. The face is centred on a pixel boundary, so exact
      // symmetry maps whole pixels onto whole pixels.
      asymmetric += core(x, y) != core(kWidth - 1 - x, y);
    }
  }
  EXPECT_GT(cores, 100);
  // Up to 1% of core pixels may break symmetry.
  EXPECT_LE(asymmetric, cores / 100);

  const float ed = (face.eyes[2] - face.eyes[0]) * kAspect;
  int inHoles = 0;
  for (int y = 0; y < kHeight; ++y) {
    for (int x = 0; x < kWidth; ++x) {
      const float Px = Px_of(x), Py = Py_of(y);
      bool hole = false;
      for (int e = 0; e < 2; ++e)
        hole = hole || std::hypot(Px - face.eyes[2 * e] * kAspect, Py - face.eyes[1]) < ed * 0.27f;
      const float fx = (Px - 0.5f * kAspect) / ((face.box[2] - face.box[0]) * 0.5f * kAspect);
      // fx and fy place the pixel in the box's half-sizes about its centre; 0.2 is the box's half
      // height. The mouth hole is the region below −0.56 and within 0.37 of the centre line.
      const float fy = (Py - 0.5f) / 0.2f;
      hole = hole || (fy < -0.56f && std::abs(fx) < 0.37f);
      if (!hole) continue;
      ++inHoles;
      const auto want = input_pm(x, y);
      // Inside the holes the input must come through unchanged, alpha included.
      for (int ch = 0; ch < 4; ++ch) ASSERT_NEAR(at(image, x, y)[ch], want[ch], 1e-5f) << x << "," << y;
    }
  }
  EXPECT_GT(inHoles, 100);
}

TEST_F(FaceStyleRules, PanelsShowEachFaceInItsSlotOfTheTopStrip) {
  for (int count : {1, 2}) {
    SCOPED_TRACE(count);
    scene_->faces(two_faces(), count);
    const std::vector<Vec4> image = style(Style::panels);
    // Each face gets an equal share of the picture's width. With two faces, face 1's panel is
    // centred at 0.75 of the width.
    const float slotW = kAspect / count;
    for (int i = 0; i < count; ++i) {
      const SceneFace f = two_faces()[i];
      const float fcx = (f.box[0] + f.box[2]) * 0.5f * kAspect, fcy = (f.box[1] + f.box[3]) * 0.5f;
      // The crop takes 1.25 times the face box's half-sizes. The panel's half-width is capped at
      // 0.11, and its half-height is 0.1.
      const float fhx = (f.box[2] - f.box[0]) * 0.5f * kAspect * 1.25f, fhy = (f.box[3] - f.box[1]) * 0.5f * 1.25f;
      const float phx = std::min(slotW * 0.42f, 0.11f), phy = 0.1f;
      // A few pixels around the panel's centre.
      const int cx = static_cast<int>((i + 0.5f) * slotW / kAspect * kWidth), cy = static_cast<int>(0.86f * kHeight);
      for (int y = cy - 3; y <= cy + 3; y += 3) {
        for (int x = cx - 3; x <= cx + 3; x += 3) {
          // Maps the panel pixel back into the crop, scaling its offset from the panel centre by
          // crop size over panel size.
          const float sx = fcx + (Px_of(x) - (i + 0.5f) * slotW) / phx * fhx, sy = fcy + (Py_of(y) - 0.86f) / phy * fhy;
          const auto c = input_rgb_at(sx, sy);
          const float l = luma(c[0], c[1], c[2]);
          // The expected colour keeps 85% of the source and adds 15% of its luma, tinted by 1, 0.9
          // and 0.6 per channel.
          const float want[3] = {c[0] * 0.85f + 0.15f * l, c[1] * 0.85f + 0.15f * 0.9f * l,
                                 c[2] * 0.85f + 0.15f * 0.6f * l};
          for (int ch = 0; ch < 3; ++ch) EXPECT_NEAR(at(image, x, y)[ch], want[ch], 0.03f) << x << "," << y;
          // Alpha must be exactly 1 on the panels.
          EXPECT_EQ(at(image, x, y)[3], 1.0f);
        }
      }
    }
  }
}

TEST_F(FaceStyleRules, EyeBandMatchesItsStripesStreaksAndFlicker) {
  scene_->faces(two_faces(), 1);  // face A, eyes level
  scene_->program().param("Tint", 0.5f);
  scene_->program().param("Band_Length", 0.4f);
  scene_->program().set("time", 0.3f);
  // This table holds the six stripe colours, picked by stripe index.
  const std::vector<Vec4> image = style(Style::eyeBand);
  const float EBC[6][3] = {{1.000f, 0.257f, 0.317f}, {0.419f, 0.383f, 0.962f}, {0.999f, 0.449f, 0.933f},
                           {0.397f, 0.775f, 1.000f}, {0.135f, 1.000f, 1.000f}, {1.000f, 0.121f, 1.000f}};
  const SceneFace f = two_faces()[0];
  const float ecx = (f.eyes[0] + f.eyes[2]) * 0.5f * kAspect, ecy = f.eyes[1];
  const float ed = (f.eyes[2] - f.eyes[0]) * kAspect;
  int banded = 0, wrong = 0;
  for (int y = 0; y < kHeight; ++y) {
    for (int x = 0; x < kWidth; ++x) {
      const auto s = input_pm(x, y);
      // Outside the band the expected pixel is the input with its colour dimmed to 70% and its
      // alpha kept.
      Vec4 R = {s[0] * 0.7f, s[1] * 0.7f, s[2] * 0.7f, s[3]};
      const float lx = Px_of(x) - ecx, ly = Py_of(y) - ecy;
      const float halfH = 0.6f * ed, halfW = 1.1f * ed, ext = 0.48f;
      const float along = std::max(std::abs(lx) - halfW, 0.0f);
      // Past the half-width the band narrows by up to 35% and fades out from 0.6 × ext onward,
      // reaching zero at ext.
      const float inside = (std::abs(ly) <= halfH * (1 - 0.35f * smooth(0, ext + 1e-3f, along)) ? 1.0f : 0.0f) *
                           (1 - smooth(ext * 0.6f, ext + 1e-3f, along));
      if (inside > 0) {
        ++banded;
        const float sy = ly / halfH * 0.5f + 0.5f;
        // There are nine stripes across the band's height, mapped onto six colours: sy 0.5 gives
        // floor 4, then 4 × 7/9 = 3.1, which picks colour 3.
        const float stripe = std::floor(sy * 9) * 7 / 9;
        const float* sc = EBC[static_cast<int>(std::clamp(stripe, 0.0f, 5.0f))];
        // core is 1 at a stripe's centre line and 0 within 0.05 of its border. It brightens the
        // colour and adds a white highlight of core^6 × 0.5.
        const float core = 1 - smooth(0, 0.45f, std::abs(fract(sy * 9) - 0.5f));
        // The flicker phase depends on the time set above, the stripe and the distance past the
        // band's end.
        const float flick = 0.85f + 0.15f * std::sin(0.3f * 20 + stripe * 3 + along * 60);
        const float a5 = inside * (0.75f + 0.25f * core);
        for (int ch = 0; ch < 3; ++ch) {
          const float c5 = sc[ch] * (0.6f + 0.8f * core) * flick + std::pow(core, 6.0f) * 0.5f;
          // The stripe colour is laid over the dimmed picture with coverage a5, which is at least
          // 0.75 × inside.
          R[ch] = c5 * a5 + R[ch] * (1 - a5);
        }
        R[3] = a5 + R[3] * (1 - a5);
      }
      // Colour is clamped so it never exceeds alpha and stays within 0..1.
      for (int ch = 0; ch < 3; ++ch) R[ch] = std::clamp(std::min(R[ch], R[3]), 0.0f, 1.0f);
      bool close = true;
      for (int ch = 0; ch < 4; ++ch) close = close && std::abs(at(image, x, y)[ch] - R[ch]) < 2e-3f;
      // Every mismatch is counted, but only the first three are reported, which keeps the log
      // short.
      if (!close && ++wrong <= 3) ADD_FAILURE() << "pixel " << x << "," << y;
    }
  }
  EXPECT_GT(banded, 500);
  EXPECT_LE(wrong, banded / 200);  // stripe borders may fall either way
}

TEST_F(FaceStyleRules, MeasureDrawsItsCropsAndTagsWithLabelsOff) {
  const std::vector<Vec4> on = style(Style::measure);
  scene_->program().param("Labels", 0);
  const std::vector<Vec4> off = style(Style::measure);
  // Labels off must leave Measure's crops and tags exactly as they were.
  EXPECT_EQ(mismatches(on, off, 0), 0);
  scene_->faces(two_faces(), 0);
  // Comparing against zero faces shows that the crops and tags really cover more than 1000 pixels.
  EXPECT_GT(mismatches(style(Style::measure), off, 1e-3f), 1000);
}

// The CPU's label layout moves a label and a Measure tag by the offsets it uploads: each leaves its
// own place and lands in the corner no face reaches; a Measure tag only where its face's reach
// (the rectangle its moved tags cover) lets the style look.
TEST_F(FaceStyleRules, LabelsAndMeasureTagsMoveByTheLayoutsOffsets) {
  scene_->faces(two_faces(), 1);
  // Counts pixels whose four channels differ by more than 1e-3 in total, within either the
  // face-free corner or the rest of the picture.
  auto changed = [](const std::vector<Vec4>& a, const std::vector<Vec4>& b, bool in_corner) {
    int n = 0;
    for (int y = 0; y < kHeight; ++y) {
      for (int x = 0; x < kWidth; ++x) {
        if (far_from_faces(x, y) != in_corner) continue;
        const Vec4 &p = at(a, x, y), &q = at(b, x, y);
        n += std::fabs(p[0] - q[0]) + std::fabs(p[1] - q[1]) + std::fabs(p[2] - q[2]) + std::fabs(p[3] - q[3]) > 1e-3f;
      }
    }
    return n;
  };
  auto& p = scene_->program();
  const SceneFace a = two_faces()[0];
  // The target corner is 0.86 of the width and 0.1 of the height.
  const float corner_x = 0.86f * kAspect, corner_y = 0.1f;

  const std::vector<Vec4> bar = style(Style::surveillance);
  // The digit tag starts at the box's upper left corner.
  p.set("labelShift[0]", corner_x - a.box[0] * kAspect, corner_y - a.box[3]);
  const std::vector<Vec4> moved_bar = style(Style::surveillance);
  // Reset so the Measure renders below are not affected by the moved label.
  p.set("labelShift[0]", 0, 0);
  EXPECT_GT(changed(moved_bar, bar, true), 30) << "arrived in the corner";
  EXPECT_GT(changed(moved_bar, bar, false), 30) << "gone from above the box";

  // Tag 0 of face 0 sits on its crop's corner, as the layout of moves 0 puts it.
  p.param("Clone_Rate", 1.5f);
  p.set("time", 0.5f);
  // hash32 of 0 and 0 supplies tag 0's random size, tilt and offset, as the layout for moves 0
  // places it.
  const auto h = shaderlib_test::ref::hash32(0.0f, 0.0f);
  const float fc_x = (a.box[0] + a.box[2]) * 0.5f * kAspect, fc_y = (a.box[1] + a.box[3]) * 0.5f;
  const float fh_x = (a.box[2] - a.box[0]) * 0.5f * kAspect, fh_y = (a.box[3] - a.box[1]) * 0.5f;
  const float ed = std::hypot((a.eyes[2] - a.eyes[0]) * kAspect, a.eyes[3] - a.eyes[1]);
  // The crop's half-sizes grow with the eye distance, and its tilt spans ±0.6 radians.
  const float qh_x = ed * (0.45f + 0.35f * h[2]), qh_y = ed * (0.3f + 0.2f * h[0]), tilt = (h[2] - 0.5f) * 1.2f;
  // Tag position: the face centre, plus a hashed offset of up to ±1.7 half-widths and ±1.5
  // half-heights, plus the crop's corner rotated by the tilt.
  const float tag_x = fc_x + (h[0] - 0.5f) * fh_x * 3.4f + std::cos(tilt) * qh_x + std::sin(tilt) * qh_y;
  const float tag_y = fc_y + (h[1] - 0.5f) * fh_y * 3.0f - std::sin(tilt) * qh_x + std::cos(tilt) * qh_y;
  const std::vector<Vec4> tags = style(Style::measure);
  p.set_vec4s("measureShift", {{corner_x - tag_x, corner_y - tag_y, 0, 0}});
  const std::vector<Vec4> unreached = style(Style::measure);
  // With no reach set, the moved tag must not appear in the corner, yet it must vanish from its
  // crop.
  EXPECT_EQ(changed(unreached, tags, true), 0) << "a face's pixels beyond its reach are skipped";
  EXPECT_GT(changed(unreached, tags, false), 10) << "gone from its crop";
  // The reach spans x from corner_x − 0.1 to the right edge and y from corner_y − 0.1 to corner_y
  // + 0.2, so the corner lies inside it.
  p.set_vec4s("measureReach", {{corner_x - 0.1f, corner_y - 0.1f, kAspect, corner_y + 0.2f}});
  EXPECT_GT(changed(style(Style::measure), tags, true), 10) << "arrived in the corner";
  // Shift and reach are cleared again so later draws are not affected.
  p.set_vec4s("measureShift", {{0, 0, 0, 0}});
  p.set_vec4s("measureReach", {{0, 0, 0, 0}});
}

TEST_F(FaceStyleRules, MeshMatchesItsWireframeAndFadesAtTheRim) {
  scene_->faces(two_faces(), 1);
  // Tint 0 makes the expected wire colour a flat 0.95.
  scene_->program().param("Tint", 0);
  const std::vector<Vec4> image = style(Style::mesh);
  const SceneFace f = two_faces()[0];
  const float fcx = (f.box[0] + f.box[2]) * 0.5f * kAspect, fcy = (f.box[1] + f.box[3]) * 0.5f;
  // The vertical half-size is stretched by 1.15, so the mesh reaches a little beyond the box's top
  // and bottom.
  const float fhx = (f.box[2] - f.box[0]) * 0.5f * kAspect, fhy = (f.box[3] - f.box[1]) * 0.5f * 1.15f;
  const float px = 1.0f / kHeight;
  int onFace = 0, wrong = 0, rimLines = 0;
  for (int y = 0; y < kHeight; ++y) {
    for (int x = 0; x < kWidth; ++x) {
      const auto s = input_pm(x, y);
      Vec4 R = {s[0], s[1], s[2], s[3]};
      const float qx = (Px_of(x) - fcx) / fhx, qy = (Py_of(y) - fcy) / fhy;
      const float r = std::hypot(qx, qy);
      float m = 0;
      if (r <= 1.05f) {
        ++onFace;
        // k shrinks from 1 at the centre to 0.65 at r 1, with a floor of 0.35. Dividing by it
        // packs the cells more densely toward the rim.
        const float k = std::max(0.35f, 1 - 0.35f * r * r);
        const float gx = qx / k * 5, gy = qy / k * 5, fx = fract(gx), fy = fract(gy);
        // dA is the distance to the nearest cell side, and dD the distance to the cell's diagonal.
        const float dA = std::min(std::min(fx, 1 - fx), std::min(fy, 1 - fy)), dD = std::abs(fx - fy) * 0.7071f;
        const float rim = 1 - smooth(0.9f, 1.05f, r);
        // Lines are 1.1 pixels wide, converting cell units to picture units by fhy/5. Both lines
        // and dots are faded by rim between r 0.9 and 1.05.
        const float ln = (1 - smooth(0, 1.1f * px, std::min(dA, dD) * fhy / 5)) * rim;
        const float vx = std::abs(fract(gx + 0.5f) - 0.5f), vy = std::abs(fract(gy + 0.5f) - 0.5f);
        // Dots sit at the cell corners and fade out between 0.05 and 0.09 cell units.
        m = std::max(ln, (1 - smooth(0.05f, 0.09f, std::hypot(vx, vy))) * rim);
        if (r > 0.9f && m > 0.1f) ++rimLines;
        // The wire is laid over the input as 0.95 grey with coverage m.
        for (int ch = 0; ch < 3; ++ch) R[ch] = 0.95f * m + R[ch] * (1 - m);
        R[3] = m + R[3] * (1 - m);
      }
      bool close = true;
      for (int ch = 0; ch < 4; ++ch) close = close && std::abs(at(image, x, y)[ch] - R[ch]) < 2e-3f;
      if (!close && ++wrong <= 3) ADD_FAILURE() << "pixel " << x << "," << y << " r " << r;
    }
  }
  EXPECT_GT(onFace, 1000);
  EXPECT_GT(rimLines, 0);
  EXPECT_LE(wrong, onFace / 100);  // cell borders may fall either way
}

TEST_F(FaceStyleRules, FeatureHackPartsFollowTheirSwitches) {
  scene_->faces(two_faces(), 1);
  auto& p = scene_->program();
  // Every part is switched off, so the first render shows only what remains.
  for (const char* off : {"Jaw", "Slices", "Zoom", "Offset", "Labels"}) p.param(off, 0);
  // Without labels, jaw or slices, and with the cut-outs unmagnified and in place, only the
  // cut-outs' opaque alpha shows.
  const std::vector<Vec4> plain = style(Style::featureHack);
  int cut = 0;
  for (int y = 0; y < kHeight; ++y) {
    for (int x = 0; x < kWidth; ++x) {
      const auto s = input_pm(x, y);
      const Vec4& got = at(plain, x, y);
      // Colour must match the input, while alpha may only rise, where the cut-outs are.
      for (int ch = 0; ch < 3; ++ch) ASSERT_NEAR(got[ch], s[ch], 1e-5f) << x << "," << y;
      ASSERT_GE(got[3], s[3] - 1e-5f);
      cut += got[3] > s[3] + 0.1f;
    }
  }
  EXPECT_GT(cut, 0);  // translucent stripes inside the cut-outs

  const SceneFace f = two_faces()[0];
  const float ed = (f.eyes[2] - f.eyes[0]) * kAspect;
  // Converts a picture point to pixel indices by truncation.
  auto pixel = [](float Px, float Py) {
    return std::array<int, 2>{static_cast<int>(Px / kAspect * kWidth), static_cast<int>(Py * kHeight)};
  };
  // Slices 1: every tick repeats the face in shifted bands.
  p.param("Slices", 1);
  // Slices on must change more than 100 pixels by over 0.05.
  EXPECT_GT(mismatches(style(Style::featureHack), plain, 0.05f), 100);
  p.param("Slices", 0);

  // Under the jaw's centre.
  const auto jaw = pixel(f.nm[2] * kAspect, f.nm[3] - ed * 0.1f - ed * 0.65f);
  EXPECT_NEAR(at(plain, jaw[0], jaw[1])[0], input_pm(jaw[0], jaw[1])[0], 1e-5f);
  p.param("Jaw", 1);
  const Vec4 black = at(style(Style::featureHack), jaw[0], jaw[1]);
  // With Jaw on, the point turns near-black (red 0.02) and opaque.
  EXPECT_NEAR(black[0], 0.02f, 1e-5f);
  EXPECT_EQ(black[3], 1.0f);

  // The dots along the jaw: the sixth is drawn, the seventh never.
  p.param("Jaw", 0);
  p.param("Labels", 1);
  const std::vector<Vec4> labelled = style(Style::featureHack);
  auto dot_at = [&](int k) {
    // The dots lie on an arc below nm[0], nm[1], with radii of 1.05 and 1.15 eye distances. Dot k
    // sits at angle π(0.1 + 0.8k/9), so k 5 is at about 0.54π.
    const float an = 3.14159f * (0.1f + 0.8f * k / 9.0f);
    return pixel(f.nm[0] * kAspect + std::cos(an) * ed * 1.05f, f.nm[1] - std::sin(an) * ed * 1.15f);
  };
  // Whiteness is the smallest channel, and the result is the largest such value over the 3×3
  // pixels around the point.
  auto whitest = [](const std::vector<Vec4>& image, std::array<int, 2> c) {
    float w = 0;
    for (int y = c[1] - 1; y <= c[1] + 1; ++y) {
      for (int x = c[0] - 1; x <= c[0] + 1; ++x)
        w = std::max(w, std::min(std::min(at(image, x, y)[0], at(image, x, y)[1]), at(image, x, y)[2]));
    }
    return w;
  };
  EXPECT_GT(whitest(labelled, dot_at(5)), 0.9f);
  // Nothing white where the seventh would be (the mouth box's edge passes close by).
  EXPECT_LE(whitest(labelled, dot_at(6)), whitest(plain, dot_at(6)) + 1e-5f);
}

TEST_F(FaceStyleRules, FlowerVeilWithoutDensityLeavesThePicture) {
  scene_->program().param("Density", 0);
  std::vector<Vec4> bare;
  // Several moments of the sway, so stray blossoms have their chances.
  for (float t : {0.0f, 0.7f, 3.2f, 11.1f, 86.4f}) {
    scene_->program().set("time", t);
    // Faces are restored each pass because the comparison draw leaves the count at 0.
    scene_->faces(two_faces());
    bare = style(Style::flowerVeil);
    scene_->faces(two_faces(), 0);
    // With density 0, faces must change nothing beyond 1e-6 at every sampled time.
    EXPECT_EQ(mismatches(bare, style(Style::flowerVeil), 1e-6f), 0) << "time " << t;
  }
  scene_->faces(two_faces());
  scene_->program().param("Density", 1);
  // Density 1 must change more than 500 pixels, compared with the bare image from the last time,
  // 86.4.
  EXPECT_GT(mismatches(bare, style(Style::flowerVeil), 0.05f), 500);
}

TEST_F(FaceStyleRules, FaceCardTiltsAlikeForEitherEyeOrderAndHasAHeaderOnlyWithFontLabels) {
  auto& p = scene_->program();
  p.param("Card_Tilt", 1);
  const std::vector<Vec4> card = style(Style::faceCard);
  std::vector<SceneFace> swapped = two_faces();
  // Swaps each face's two eye points. The tilt must come out identical, so it cannot depend on
  // which eye is listed first.
  for (SceneFace& f : swapped) f.eyes = {f.eyes[2], f.eyes[3], f.eyes[0], f.eyes[1]};
  scene_->faces(swapped);
  EXPECT_EQ(mismatches(style(Style::faceCard), card, 1e-6f), 0);
  scene_->faces(two_faces());

  // Digit labels or Labels off: no header, no rule. Font labels: a header.
  p.set("fontLabels", 0);
  const std::vector<Vec4> digits = style(Style::faceCard);
  p.param("Labels", 0);
  // Turning Labels off with digit labels must change nothing, so digit labels draw no header
  // either.
  EXPECT_EQ(mismatches(style(Style::faceCard), digits, 0), 0);
  p.param("Labels", 1);
  p.set("fontLabels", 1);
  // Only font labels with Labels on add a header, which changes more than 50 pixels.
  EXPECT_GT(mismatches(style(Style::faceCard), digits, 0.05f), 50);

  // The card's aspect and zoom are floored at 0.2.
  p.set("Card_Aspect", 0.2f);
  p.set("Card_Zoom", 0.2f);
  const std::vector<Vec4> floored = style(Style::faceCard);
  p.set("Card_Aspect", 0.05f);
  p.set("Card_Zoom", 0.1f);
  // Values below 0.2 must render exactly as 0.2 does.
  EXPECT_EQ(mismatches(style(Style::faceCard), floored, 0), 0);
}

}  // namespace
