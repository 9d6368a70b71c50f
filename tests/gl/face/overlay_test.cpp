// Surveillance and Crowd Color with faces: box outline, corner brackets, the built-in "IDID CC"
// digit label or the font label bar, the scan line and the face pop, compared pixel by pixel with
// a CPU rendering of the same rules (the bar held still: no zoom, sway or noise). Box edges sit a quarter pixel off
// pixel centres so no hard edge is a coin toss.
#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <string>
#include <vector>

#include "face/face.h"
#include "face/layout/styles.h"
#include "tests/support/face_program.h"
#include "tests/support/gl_test.h"

namespace {

using face_test::FaceProgram;
using face_test::Vec4;

// In P-space x runs 0..kAspect (5/3) and y runs 0..1, so one pixel is 1/48 along both axes.
constexpr int kWidth = 80, kHeight = 48;
constexpr float kAspect = static_cast<float>(kWidth) / kHeight;

// The digit font as drawn: 0-9, A-F, five rows of five.
const char* const kDigitArt[5] = {
    ".###.  ..#..  ####.  ####.  #..#.  #####  .###.  #####  .###.  .###.  .###.  ####.  .####  ####.  #####  #####",
    "#..##  .##..  ....#  ....#  #..#.  #....  #....  ....#  #...#  #...#  #...#  #...#  #....  #...#  #....  #....",
    "#.#.#  ..#..  .###.  ..##.  #####  ####.  ####.  ...#.  .###.  .####  #####  ####.  #....  #...#  ####.  ####.",
    "##..#  ..#..  #....  ....#  ...#.  ....#  #...#  ..#..  #...#  ....#  #...#  #...#  #....  #...#  #....  #....",
    ".###.  .###.  #####  ####.  ...#.  ####.  .###.  ..#..  .###.  .###.  #...#  ####.  .####  ####.  #####  #....",
};

// One face slot as uploaded. info[0] gates and scales every paint of the face, info[1] and info[2]
// feed the digit label, and info[3] sets the scan-line phase.
struct Face4 {
  Vec4 box;   // uv
  Vec4 info;  // alpha, identity, confidence, age
};

// Holds the per-case inputs. All of faces is uploaded, but only the first faceCount slots are
// drawn.
struct Settings {
  face::Style style = face::Style::surveillance;
  float lineWidth = 2, labelSize = 0.5f, scan = 0, facePop = 1, tint = 1, scanlines = 0.4f;
  bool labels = true;
  bool fontLabels = false;
  std::vector<Face4> faces;
  int faceCount = 0;
};

using Rgb = std::array<float, 3>;
// 0xRRGGBB to three 0..1 floats; 0xff1a1a gives 1, 26/255, 26/255.
Rgb hex(int h) { return {((h >> 16) & 255) / 255.0f, ((h >> 8) & 255) / 255.0f, (h & 255) / 255.0f}; }
float mixf(float a, float b, float t) { return a + (b - a) * t; }
// Hermite smoothstep. With a = 0 and b = 2 px, x = 1 px gives t = 0.5 and a result of 0.5.
float smooth(float a, float b, float x) {
  const float t = std::clamp((x - a) / (b - a), 0.0f, 1.0f);
  return t * t * (3 - 2 * t);
}

// Premultiplied "over": colour c at coverage k goes on top of R, so later paints cover earlier
// ones; k = 1 leaves R opaque c.
void paint(const Rgb& c, float k, Vec4& R) {
  for (int ch = 0; ch < 3; ++ch) R[ch] = c[ch] * k + R[ch] * (1 - k);
  R[3] = k + R[3] * (1 - k);
}

// A character cell is 6 columns by 7 rows, with column 5 and rows 0 and 6 blank. Rows count up
// from the bottom, so cy = 5 (y near 0.8) reads the top art row, and each glyph starts at g*7
// because five marks are followed by two spaces.
float glyph(float x, float y, int g) {
  if (x < 0 || x >= 1 || y < 0 || y >= 1) return 0;
  const int cx = static_cast<int>(std::floor(x * 6)), cy = static_cast<int>(std::floor(y * 7));
  if (cx > 4 || cy < 1 || cy > 5) return 0;
  return kDigitArt[5 - cy][g * 7 + cx] == '#' ? 1.0f : 0.0f;
}

int label_digit(int ci, float id, float confidence) {
  if (ci >= 0 && ci <= 3) return ((static_cast<int>(id) * 40503 + 7919) >> (4 * (3 - ci))) & 15;
  const int percent = static_cast<int>(std::clamp(confidence, 0.0f, 0.99f) * 100.0f);
  if (ci == 5) return percent / 10;
  if (ci == 6) return percent % 10;
  return -1;
}

// x*3 tops out at 237 and y*5 at 235, so no channel wraps and every pixel differs.
std::array<unsigned char, 4> input_texel(int x, int y) {
  return {static_cast<unsigned char>(x * 3), static_cast<unsigned char>(y * 5), 100, 255};
}

// Palette 0: tint dark, tint light, accent, label text.
const Rgb kDark = hex(0x080606), kLight = hex(0xd8cccc), kAccent = hex(0xff1a1a), kLabelText = hex(0x140000);

// Works from the pixel centre. It tints the picture, composites each face's outline, brackets,
// label and scan line into the premultiplied overlay O, applies face pop and row darkening to the
// picture, then lays O over it.
Vec4 reference(const Settings& s, int x, int y) {
  const float px = 1.0f / kHeight;
  const float Px = (x + 0.5f) / kWidth * kAspect, Py = (y + 0.5f) / kHeight;
  const auto texel = input_texel(x, y);
  const Rgb rgb = {texel[0] / 255.0f, texel[1] / 255.0f, texel[2] / 255.0f};
  const float L = 0.299f * rgb[0] + 0.587f * rgb[1] + 0.114f * rgb[2];
  const bool crowd = s.style == face::Style::crowdColor;
  Rgb col;
  for (int c = 0; c < 3; ++c) {
    const float tinted = crowd ? std::clamp((L - 0.5f) * 1.25f + 0.5f, 0.0f, 1.0f)
                               : mixf(kDark[c], kLight[c], std::clamp(L * 1.1f, 0.0f, 1.0f));
    col[c] = mixf(rgb[c], tinted, s.tint);
  }
  // Never thinner than half a pixel: lineWidth 0.2 still gives 0.5 px.
  const float lw = std::max(s.lineWidth, 0.5f) * px;
  Vec4 O{};
  float inside = 0;
  for (int i = 0; i < s.faceCount; ++i) {
    const float a = s.faces[i].info[0];
    // Alpha 0.0005 is skipped here, while 0.03 is still drawn.
    if (a <= 0.001f) continue;
    const float lox = s.faces[i].box[0] * kAspect, loy = s.faces[i].box[1];
    const float hix = s.faces[i].box[2] * kAspect, hiy = s.faces[i].box[3];
    // Signed depth inside the box, negative outside. Edges at 20.25 px put the nearest pixel
    // centre 0.25 px away, never exactly 0.
    const float dmin = std::min(std::min(Px - lox, hix - Px), std::min(Py - loy, hiy - Py));
    const float inBox = dmin >= 0 ? 1.0f : 0.0f;
    inside = std::max(inside, inBox * a);
    const float ol = inBox * (dmin >= lw ? 0.0f : 1.0f);
    const float emax = std::max(std::max(lox - Px, Px - hix), std::max(loy - Py, Py - hiy));
    // Corner brackets live in a band up to 3 lw outside the box, within 3 lw of a side line, with
    // arms reaching 22% of the shorter side. The main box (24 x 18 px) gets arms of about 3.96 px.
    const float outer = (emax <= 3 * lw && emax >= 0) ? 1.0f : 0.0f;
    const float szx = hix - lox, szy = hiy - loy;
    const float cdx = std::min(std::abs(Px - lox), std::abs(Px - hix)),
                cdy = std::min(std::abs(Py - loy), std::abs(Py - hiy));
    const float corner = outer * (std::min(cdx, cdy) <= 3 * lw ? 1.0f : 0.0f) *
                         (std::max(cdx, cdy) <= std::min(szx, szy) * 0.22f ? 1.0f : 0.0f);
    paint(kAccent, std::max(ol, corner) * a, O);
    if (s.labels && s.fontLabels) {
      // The whole label texture (left half ink, right half none) as the face's label.
      const float lh = std::max(16 * px * s.labelSize, szy * 0.16f);
      const float tw = lh * std::max(1024.0f / 1152.0f, 0.5f);
      // q is relative to the bar's centre, which sits over the box centre, 3 lw plus 0.62 lh above
      // the top edge.
      const float qx = Px - (lox + hix) * 0.5f, qy = Py - (hiy + 3 * lw + lh * 0.62f);
      // The bar spans the text width plus half a label height across and one label height up.
      const float tqx = qx / (tw + lh * 0.5f) + 0.5f, tqy = qy / lh + 0.5f;
      if (tqx >= 0 && tqx <= 1 && tqy >= 0 && tqy <= 1) {
        const float ttx = qx / tw + 0.5f;
        const float ink = ttx >= 0 && ttx <= 1 && ttx < 0.5f ? 1.0f : 0.0f;
        paint({mixf(kAccent[0], kLabelText[0], ink), mixf(kAccent[1], kLabelText[1], ink),
               mixf(kAccent[2], kLabelText[2], ink)},
              a, O);
      }
    } else if (s.labels) {
      // The label starts 3 lw left of and above the box. With 7.6 cells minimum for seven
      // characters, the main box gives lh = 8 px, cw = 4.96 px, and right edge max(50.25, 51.95) =
      // 51.95 px.
      const float lh = std::max(16 * px * s.labelSize, szy * 0.16f);
      const float l0x = lox - 3 * lw, l0y = hiy + 3 * lw, cw = lh * 0.62f;
      const float l1x = std::max(hix + 3 * lw, l0x + cw * 7.6f), l1y = l0y + lh;
      if (Px >= l0x && Py >= l0y && Px < l1x && Py < l1y) {
        // Integer part of lpx picks the character after a 0.3-cell inset; lpy spans 0.84 of the
        // height after a 0.08 inset.
        const float lpx = (Px - l0x - cw * 0.3f) / cw, lpy = (Py - l0y - lh * 0.08f) / (lh * 0.84f);
        const int g = label_digit(static_cast<int>(std::floor(lpx)), s.faces[i].info[1], s.faces[i].info[2]);
        const float txt = g < 0 ? 0.0f : glyph(lpx - std::floor(lpx), lpy, g);
        paint({mixf(kAccent[0], kLabelText[0], txt), mixf(kAccent[1], kLabelText[1], txt),
               mixf(kAccent[2], kLabelText[2], txt)},
              a, O);
      }
    }
    const float phase = s.faces[i].info[3] * 0.8f + i * 0.37f;
    const float sy = loy + szy * (phase - std::floor(phase));
    // A soft band reaching 2 px either side of the line at half strength, only inside the box.
    paint(kAccent, inBox * (1 - smooth(0, 2 * px, std::abs(Py - sy))) * 0.5f * s.scan * a, O);
  }
  for (int c = 0; c < 3; ++c) {
    // Crowd pulls towards a luma-scaled orange at 0.65 and Surveillance towards the light tint at
    // 0.25. The blend weight is the largest alpha of the faces covering the pixel, times facePop.
    const float pop = crowd ? mixf(rgb[c], std::array<float, 3>{1.0f, 0.42f, 0.12f}[c] * (0.25f + L * 1.2f), 0.65f)
                            : mixf(rgb[c], kLight[c] * (0.25f + L), 0.25f);
    col[c] = mixf(col[c], pop, inside * s.facePop);
    // Odd rows are dimmed by a quarter of scanlines: 0.4 gives x0.9.
    if (y % 2 == 1) col[c] *= 1 - s.scanlines * 0.25f;
  }
  Vec4 out;
  for (int c = 0; c < 3; ++c) out[c] = O[c] + col[c] * (1 - O[3]);
  // The picture is opaque, so the result alpha is always 1.
  out[3] = O[3] + (1 - O[3]);
  return out;
}

// A box from P-space pixel positions, as uv.
Vec4 box_at(float x0, float y0, float x1, float y1) {
  const float px = 1.0f / kHeight;
  return {x0 * px / kAspect, y0 * px, x1 * px / kAspect, y1 * px};
}

class FaceOverlay : public tv_test::GLTest {};

TEST_F(FaceOverlay, BoxesBracketsLabelsAndScanLineMatchTheirRules) {
  FaceProgram program(Face().mainProgramText());
  ASSERT_EQ(program.error(), "");
  std::vector<std::array<unsigned char, 4>> texels;
  for (int y = 0; y < kHeight; ++y) {
    for (int x = 0; x < kWidth; ++x) texels.push_back(input_texel(x, y));
  }
  program.texture("inputTexture", 0, kWidth, kHeight, texels);
  // A 2 x 1 label texture, red then black, so the reference's left-half ink matches whatever the
  // shader samples.
  program.texture("labelTex", 7, 2, 1, {{255, 0, 0, 255}, {0, 0, 0, 255}});
  program.set_vec4s("labelUV", std::vector<Vec4>(2, Vec4{0, 0, 1, 1}));
  program.set("resolution", static_cast<float>(kWidth), static_cast<float>(kHeight));
  // Zoom, sway and noise are zeroed so the font bar sits exactly where the reference puts it.
  for (const char* still : {"Grain", "Text_Zoom", "Text_Sway", "Text_Noise"}) program.param(still, 0);

  const Face4 main{box_at(20.25f, 10.25f, 44.25f, 28.25f), {1, 0, 1.0f, 0}};  // label "1EEF 99"
  // Confidence 0.456 shows as 45.
  const Face4 other{box_at(56.25f, 4.25f, 72.25f, 20.25f), {1, 5, 0.456f, 0}};
  struct Case {
    const char* what;
    Settings s;
  };
  std::vector<Case> cases;
  auto add = [&cases](const char* what, Settings s) { cases.push_back({what, s}); };
  Settings base;
  base.faces = {main, other};
  base.faceCount = 2;
  add("two faces", base);
  Settings crowd = base;
  crowd.style = face::Style::crowdColor;
  add("crowd", crowd);
  Settings faint = base;
  faint.faces[0].info[0] = 0.03f;    // drawn: above 0.001
  faint.faces[1].info[0] = 0.0005f;  // not drawn
  add("faint faces", faint);
  Settings one = base;
  // The second slot is still uploaded but must be ignored.
  one.faceCount = 1;
  add("faceCount limits the slots", one);
  Settings thin = base;
  thin.lineWidth = 0.2f;  // half a pixel at least
  thin.labels = false;
  add("thin lines, no labels", thin);
  Settings scanning = base;
  scanning.scan = 1;
  scanning.faces[0].info[3] = 0.3f;
  scanning.faces[1].info[3] = 2.0f;
  scanning.facePop = 0.5f;
  add("scan line", scanning);
  Settings font = base;
  font.fontLabels = true;
  add("font label bars", font);
  // add copied the earlier settings, so the previous case keeps alpha 1 and surveillance.
  font.faces[0].info[0] = 0.4f;
  font.style = face::Style::crowdColor;
  add("crowd, translucent font label bar", font);

  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    const Settings& s = c.s;
    program.param("Style", static_cast<float>(face::style_index(s.style)));
    program.param("Line_Width", s.lineWidth);
    program.param("Label_Size", s.labelSize);
    program.param("Scan", s.scan);
    program.param("Face_Pop", s.facePop);
    program.param("Labels", s.labels ? 1.0f : 0.0f);
    program.set("fontLabels", s.fontLabels ? 1.0f : 0.0f);
    std::vector<Vec4> boxes, infos;
    for (const Face4& f : s.faces) {
      boxes.push_back(f.box);
      infos.push_back(f.info);
    }
    program.set_vec4s("faceBox", boxes);
    program.set_vec4s("faceInfo", infos);
    program.set_int("faceCount", s.faceCount);
    const std::vector<Vec4> image = program.draw(kWidth, kHeight);
    int wrong = 0;
    for (int y = 0; y < kHeight; ++y) {
      for (int x = 0; x < kWidth; ++x) {
        // The image is indexed y*kWidth+x, the same row order as reference, so row parity for the
        // scanlines agrees.
        const Vec4 want = reference(s, x, y), got = image[static_cast<size_t>(y) * kWidth + x];
        bool close = true;
        // Every channel must be within 2e-4. All misses are counted but only the first five are
        // printed.
        for (int ch = 0; ch < 4; ++ch) close = close && std::abs(got[ch] - want[ch]) < 2e-4f;
        if (!close && ++wrong <= 5) {
          ADD_FAILURE() << "pixel " << x << "," << y << ": got " << got[0] << " " << got[1] << " " << got[2] << " "
                        << got[3] << ", want " << want[0] << " " << want[1] << " " << want[2] << " " << want[3];
        }
      }
    }
    EXPECT_EQ(wrong, 0);
  }
}

}  // namespace
