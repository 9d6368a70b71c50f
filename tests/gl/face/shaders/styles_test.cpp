// Every style on the two-face frame: no holes where the input is opaque, changed near the faces
// and, for the styles that draw only near faces, untouched far from them; and no holes over a
// sweep of extreme parameter values and awkward faces.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <string>
#include <vector>

#include "face/layout/styles.h"
#include "tests/gl/face/shaders/style_scene.h"
#include "tests/support/gl_test.h"

namespace {

using namespace face_styles_test;
using face::Style;

// The styles that restyle the whole picture rather than only the faces.
bool restyles_everything(Style style) {
  return style == Style::surveillance || style == Style::crowdColor || style == Style::eyeClone;
}

// Holes: pixels over opaque input that come out see-through. The output has passed safePM, which
// blanks NaN to transparent black and clamps colour into range, so a fault shows as a hole
// rather than as invalid colour.
int holes(const std::vector<Vec4>& image, std::string* first) {
  int bad = 0;
  for (size_t p = 0; p < image.size(); ++p) {
    const int x = static_cast<int>(p % kWidth), y = static_cast<int>(p / kWidth);
    if (input_pm(x, y)[3] < 1 || image[p][3] >= 1 - 1e-6f) continue;
    if (bad++ == 0) {
      const Vec4& c = image[p];
      *first = "pixel " + std::to_string(x) + "," + std::to_string(y) + ": " + std::to_string(c[0]) + " " +
               std::to_string(c[1]) + " " + std::to_string(c[2]) + " " + std::to_string(c[3]);
    }
  }
  return bad;
}

float difference(const Vec4& a, const std::array<float, 4>& b) {
  float d = 0;
  for (int ch = 0; ch < 4; ++ch) d = std::max(d, std::abs(a[ch] - b[ch]));
  return d;
}

class FaceStyles : public tv_test::GLTest {};

TEST_F(FaceStyles, EveryStyleDrawsNearTheFacesAndOnlyThereWhereItShould) {
  StyleScene scene;
  ASSERT_EQ(scene.error(), "");
  const auto faces = two_faces();
  scene.faces(faces);
  scene.clone_table(1.5f, 3.2f);
  // The plain look: no tint, no scan lines, so the styles that only overlay faces keep the input.
  scene.program().param("Tint", 0);
  scene.program().param("Scanlines", 0);
  for (const face::StyleRow& row : face::kStyles) {
    SCOPED_TRACE(row.name);
    const bool card = row.style == Style::faceCard;
    scene.program().param("Style", static_cast<float>(face::style_index(row.style)));
    for (float background : {0.0f, 1.0f}) {
      if (!card && background > 0) continue;
      scene.program().param("Background", background);
      const std::vector<Vec4> image = scene.draw();
      std::string first;
      // Face Card without Background leaves everything but the cards see-through.
      if (!card || background > 0) {
        EXPECT_EQ(holes(image, &first), 0) << first;
      }

      // Near each face: the box grown by half its size on every side.
      for (const SceneFace& face : faces) {
        int changed = 0, total = 0;
        const float gx = (face.box[2] - face.box[0]) * 0.5f, gy = (face.box[3] - face.box[1]) * 0.5f;
        for (int y = 0; y < kHeight; ++y) {
          for (int x = 0; x < kWidth; ++x) {
            const float u = (x + 0.5f) / kWidth, v = (y + 0.5f) / kHeight;
            if (u < face.box[0] - gx || u > face.box[2] + gx || v < face.box[1] - gy || v > face.box[3] + gy) continue;
            ++total;
            changed += difference(at(image, x, y), input_pm(x, y)) > 0.02f;
          }
        }
        EXPECT_GT(changed, total / 50) << "face at " << face.box[0] << "," << face.box[1];
      }

      if (restyles_everything(row.style)) continue;
      int differing = 0;
      for (int y = 0; y < kHeight; ++y) {
        for (int x = 0; x < kWidth; ++x) {
          if (!far_from_faces(x, y)) continue;
          auto want = input_pm(x, y);
          if (card) {
            for (float& c : want) c *= background;
          }
          if (difference(at(image, x, y), want) > 1e-5f && differing++ < 3) {
            ADD_FAILURE() << "far pixel " << x << "," << y << " changed, background " << background;
          }
        }
      }
      EXPECT_EQ(differing, 0);
    }
  }
}

TEST_F(FaceStyles, NoHolesOverExtremeInputs) {
  StyleScene scene;
  ASSERT_EQ(scene.error(), "");
  scene.clone_table(10.0f, 7.7f);
  // Awkward faces: coincident eyes, a box of no size, eyes in reverse order, a face hanging over
  // the corner of the picture, a face filling it.
  std::vector<SceneFace> faces = two_faces();
  faces.push_back({{0.6f, 0.3f, 0.6f, 0.3f}, {1, 3, 1, 0}, {0.6f, 0.3f, 0.6f, 0.3f}, {0.6f, 0.3f, 0.6f, 0.3f}});
  faces.push_back(
      {{0.7f, 0.6f, 0.8f, 0.8f}, {1, 4, 0.5f, 9}, {0.78f, 0.7f, 0.72f, 0.71f}, {0.75f, 0.66f, 0.75f, 0.63f}});
  faces.push_back(
      {{0.9f, 0.85f, 1.2f, 1.3f}, {0.5f, 0, 0.2f, 3}, {0.95f, 1.0f, 1.1f, 1.05f}, {1.0f, 0.95f, 1.0f, 0.9f}});
  faces.push_back({{-0.1f, -0.1f, 1.1f, 1.1f}, {1, 65535, 1, 100}, {0.3f, 0.6f, 0.7f, 0.6f}, {0.5f, 0.4f, 0.5f, 0.2f}});
  scene.faces(faces);
  scene.program().set("fontLabels", 1.0f);

  // Parameter uniforms at and beyond the ends of their ranges.
  struct Sweep {
    const char* what;
    float low, high;
  };
  const std::vector<Sweep> sweep = {{"Tint", 0, 1},           {"Face_Pop", 0, 1},
                                    {"Line_Width", 0, 8},     {"Label_Size", 0, 3},
                                    {"Box_Pad", 0, 1},        {"Scan", 0, 1},
                                    {"Scanlines", 0, 1},      {"Grain", 0, 1},
                                    {"Clones", 0, 60},        {"Band_Length", 0, 1.5f},
                                    {"Text_Zoom", 0, 1},      {"Text_Sway", 0, 1},
                                    {"Text_Noise", 0, 1},     {"Jaw", 0, 1},
                                    {"Zoom", 0, 2},           {"Offset", 0, 3},
                                    {"Slices", 0, 1},         {"Veil_Width", 0, 4.5f},
                                    {"Veil_Height", 0, 1.5f}, {"Bloom_Size", 0, 3},
                                    {"Density", 0, 1},        {"Card_Size", 0, 3},
                                    {"Card_Aspect", 0, 1.6f}, {"Card_Tilt", 0, 1},
                                    {"Card_Zoom", 0, 3},      {"Background", 0, 1},
                                    {"Palette", -2, 9}};
  for (const face::StyleRow& row : face::kStyles) {
    for (int end = 0; end < 2; ++end) {
      SCOPED_TRACE(testing::Message() << row.name << (end ? ", highs" : ", lows"));
      for (const Sweep& s : sweep) scene.program().set(s.what, end ? s.high : s.low);
      scene.program().set("Style", static_cast<float>(face::style_index(row.style)));
      scene.program().set("time", end ? 1234.5f : 0.0f);
      std::string first;
      const std::vector<Vec4> image = scene.draw();
      if (row.style != Style::faceCard || end == 1) {  // Face Card's lows have Background 0
        EXPECT_EQ(holes(image, &first), 0) << first;
      }
    }
  }
}

}  // namespace
