// The "With Text" logo in Face's styles: beside a Surveillance label and in a Face Card's header,
// nowhere else; other placements put nothing there. Face's main program is drawn with one face and
// the brand uniforms bound by the brand layer itself.
#include <gtest/gtest.h>

#include <array>
#include <chrono>
#include <string>
#include <thread>
#include <vector>

#include "brand/brand_state.h"
#include "face/face.h"
#include "face/layout/styles.h"
#include "tests/support/face_program.h"
#include "tests/support/gl_test.h"
#include "tests/support/logo_files.h"
#include "text/font_catalogue.h"

namespace {

using face_test::FaceProgram;
using face_test::Vec4;

constexpr int kWidth = 80, kHeight = 48;
constexpr float kAspect = static_cast<float>(kWidth) / kHeight;

bool blue(const Vec4& p) { return p[2] > 0.9f && p[0] < 0.1f && p[1] < 0.1f && p[3] > 0.9f; }

class FaceLogo : public tv_test::GLTest {};

// Frames (bind and unbind) until the loader thread's picture is uploaded; bounded by a frame count.
void bring_logo_in(brand::BrandState& state, GLuint program, const brand::BrandFrame& frame) {
  for (int i = 0; i < 20000 && !state.logoLoaded; ++i) {
    brand::bind_brand_uniforms(state, program, frame);
    brand::unbind_brand_uniforms(state);
    if (!state.logoLoaded) std::this_thread::sleep_for(std::chrono::milliseconds(1));
  }
}

TEST_F(FaceLogo, WithTextSitsLeftOfTheLabelAndOtherPlacementsLeaveTheLabelAlone) {
  brand_test::TempFolder temp;
  const std::string logo = temp.file("logo.png");
  brand_test::write_solid(logo, 8, 8, {0, 0, 255, 255});

  FaceProgram program(Face().mainProgramText());
  ASSERT_EQ(program.error(), "");
  program.texture("inputTexture", 0, 1, 1, {{128, 128, 128, 255}});
  program.set("resolution", static_cast<float>(kWidth), static_cast<float>(kHeight));
  for (const char* still : {"Grain", "Text_Zoom", "Text_Sway", "Text_Noise", "Scan"}) program.param(still, 0);
  program.param("Style", static_cast<float>(face::style_index(face::Style::surveillance)));
  program.param("Labels", 1);
  program.param("Label_Size", 0.5f);
  program.param("Line_Width", 2);
  program.set("fontLabels", 0.0f);
  // One face, pixels 50..74 x 10..28: its digit label starts at (44, 34), 8 pixels tall.
  const float px = 1.0f / kHeight;
  program.set_vec4s("faceBox", {{50 * px / kAspect, 10 * px, 74 * px / kAspect, 28 * px}});
  program.set_vec4s("faceInfo", {{1, 3, 0.5f, 0}});
  program.set_int("faceCount", 1);
  GLint current = 0;
  glGetIntegerv(GL_CURRENT_PROGRAM, &current);

  brand::BrandState state;
  brand::BrandFrame frame;
  frame.font = &text::font_catalogue()[0];
  frame.logoValue = logo;
  // Logo 1.25 x 8 = 10 pixels square, its right edge 0.35 x 8 pixels before the label.
  const int besideX0 = 44 - 13, besideX1 = 44 - 3, besideY0 = 33, besideY1 = 43;
  auto inBeside = [&](int x, int y) { return x >= besideX0 && x < besideX1 && y >= besideY0 && y < besideY1; };
  bring_logo_in(state, static_cast<GLuint>(current), frame);

  for (int place = 0; place <= 6; ++place) {
    SCOPED_TRACE(place);
    frame.place = static_cast<float>(place);
    brand::bind_brand_uniforms(state, static_cast<GLuint>(current), frame);
    ASSERT_TRUE(state.logoLoaded);
    const std::vector<Vec4> image = program.draw(kWidth, kHeight);
    int besideBlue = 0, elsewhereBlue = 0;
    for (int y = 0; y < kHeight; ++y) {
      for (int x = 0; x < kWidth; ++x) {
        if (!blue(image[static_cast<size_t>(y) * kWidth + x])) continue;
        ++(inBeside(x, y) ? besideBlue : elsewhereBlue);
      }
    }
    if (place == 1) {
      // The box spans 31.2 .. 41.2 x 33 .. 43: every one of its 10 x 10 pixel centres.
      EXPECT_EQ(besideBlue, 100);
      EXPECT_EQ(elsewhereBlue, 0);
    } else {
      EXPECT_EQ(besideBlue, 0);
      // Placements from Top Left on draw a screen logo about 8 pixels square, clear of the label.
      if (place == 0) {
        EXPECT_EQ(elsewhereBlue, 0);
      } else {
        EXPECT_GE(elsewhereBlue, 49);
      }
    }
    brand::unbind_brand_uniforms(state);
  }
  brand::release_brand(state);
}

}  // namespace

namespace {

TEST_F(FaceLogo, WithTextSitsInFaceCardHeadersAndNowhereElse) {
  constexpr int kW = 160, kH = 96;
  brand_test::TempFolder temp;
  const std::string logo = temp.file("logo.png");
  brand_test::write_solid(logo, 8, 8, {0, 0, 255, 255});

  FaceProgram program(Face().mainProgramText());
  ASSERT_EQ(program.error(), "");
  program.texture("inputTexture", 0, 1, 1, {{128, 128, 128, 255}});
  program.texture("labelTex", 7, 2, 1, {{255, 0, 0, 255}, {0, 0, 0, 255}});
  program.set_vec4s("labelUV", {{0, 0, 1, 1}});
  program.set("resolution", static_cast<float>(kW), static_cast<float>(kH));
  for (const char* still : {"Grain", "Text_Noise", "Card_Tilt", "Box_Pad"}) program.param(still, 0);
  program.param("Style", static_cast<float>(face::style_index(face::Style::faceCard)));
  program.param("Labels", 1);
  program.param("Label_Size", 1);
  program.param("Card_Size", 0.8f);
  program.param("Card_Aspect", 0.8f);
  program.set("fontLabels", 1.0f);
  // One face, pixels 65..95 x 25..55: its card spans about 54..106 x 15..79.
  const float u = 1.0f / kW, v = 1.0f / kH;
  program.set_vec4s("faceBox", {{65 * u, 25 * v, 95 * u, 55 * v}});
  program.set_vec4s("faceInfo", {{1, 3, 0.9f, 0}});
  program.set_vec4s("faceEyes", {{73 * u, 45 * v, 87 * u, 45 * v}});
  program.set_vec4s("faceNM", {{80 * u, 38 * v, 80 * u, 31 * v}});
  program.set_int("faceCount", 1);
  GLint current = 0;
  glGetIntegerv(GL_CURRENT_PROGRAM, &current);

  brand::BrandState state;
  brand::BrandFrame frame;
  frame.font = &text::font_catalogue()[0];
  frame.logoValue = logo;
  bring_logo_in(state, static_cast<GLuint>(current), frame);
  ASSERT_TRUE(state.logoLoaded);
  for (int place : {0, 1, 2}) {
    SCOPED_TRACE(place);
    frame.place = static_cast<float>(place);
    brand::bind_brand_uniforms(state, static_cast<GLuint>(current), frame);
    const std::vector<Vec4> image = program.draw(kW, kH);
    int header = 0, corner = 0, elsewhere = 0;
    for (int y = 0; y < kH; ++y) {
      for (int x = 0; x < kW; ++x) {
        if (!blue(image[static_cast<size_t>(y) * kW + x])) continue;
        if (x >= 54 && x < 106 && y >= 60 && y < 80) {
          ++header;
        } else if (x < 30 && y >= 70) {
          ++corner;
        } else {
          ++elsewhere;
        }
      }
    }
    EXPECT_EQ(elsewhere, 0);
    // With Text: a logo of about six pixels square in front of the card's label.
    if (place == 1) {
      EXPECT_GE(header, 20);
    } else {
      EXPECT_EQ(header, 0);
    }
    EXPECT_EQ(corner > 0, place == 2) << corner;
    brand::unbind_brand_uniforms(state);
  }
  brand::release_brand(state);
}

}  // namespace
