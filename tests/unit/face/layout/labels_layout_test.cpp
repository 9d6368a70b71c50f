#include "face/layout/labels_layout.h"

#include <gtest/gtest.h>

#include <vector>

#include "face/layout/face_uniforms.h"

namespace face {
namespace {

constexpr float kAspect = 1280.0f / 720.0f;

LabelLayoutSettings bars(bool font_labels) {
  LabelLayoutSettings s;
  s.bars = true;
  s.fontLabels = font_labels;
  s.aspect = kAspect;
  s.pixel = 1.0f / 720.0f;
  return s;
}

LabelLayoutSettings measure() {
  LabelLayoutSettings s = bars(false);
  s.bars = false;
  s.measureTags = true;
  s.measureMoves = 0.3f;
  return s;
}

void add_face(FaceUniforms& u, float x0, float y0, float x1, float y1, float label_width) {
  const int32_t j = u.faceCount++;
  const float box[4] = {x0, y0, x1, y1};
  std::copy(box, box + 4, u.faceBox[j]);
  u.faceInfo[j][0] = 1.0f;
  u.faceInfo[j][1] = static_cast<float>(j + 1);
  // Eyes a third of the way down the box, a third of its width apart.
  const float w = x1 - x0, ey = y1 - (y1 - y0) / 3.0f;
  const float eyes[4] = {x0 + w / 3.0f, ey, x1 - w / 3.0f, ey};
  std::copy(eyes, eyes + 4, u.faceEyes[j]);
  place_label(u, j, label_width);
}

// A crowd photograph's worth of faces: 24 in four rows across a 16:9 frame, the top row against the
// top edge and the outer columns against the sides, with labels from short IDs to long names.
FaceUniforms crowd() {
  FaceUniforms u;
  for (int row = 0; row < 4; ++row) {
    for (int col = 0; col < 6; ++col) {
      const float x0 = col / 6.0f + (row % 2) * 0.02f, y1 = 1.0f - row * 0.24f;
      add_face(u, col == 0 ? 0.0f : x0, y1 - 0.17f, col == 5 ? 1.0f : x0 + 0.1f, y1,
               60.0f + 70.0f * static_cast<float>((row * 6 + col) % 5));
    }
  }
  return u;
}

std::vector<LabelRect> placed_rects(const FaceUniforms& u, const LabelLayoutSettings& s) {
  std::vector<LabelRect> rects;
  for (int32_t j = 0; j < u.faceCount; ++j) {
    if (label_drawn(u, j, s)) {
      const LabelRect r = natural_label_rect(u, j, s);
      const float dx = u.labelShift[j][0], dy = u.labelShift[j][1];
      rects.push_back({r.x0 + dx, r.y0 + dy, r.x1 + dx, r.y1 + dy});
    }
    for (int32_t k = 0; k < kMeasureCrops && measure_tags_drawn(u, j, s); ++k) {
      const LabelRect r = natural_measure_tag(u, j, k, s);
      const float* shift = u.measureShift[j * kMeasureCrops + k];
      rects.push_back({r.x0 + shift[0], r.y0 + shift[1], r.x1 + shift[0], r.y1 + shift[1]});
    }
  }
  return rects;
}

bool overlapping(const LabelRect& a, const LabelRect& b) {
  return a.x0 < b.x1 && b.x0 < a.x1 && a.y0 < b.y1 && b.y0 < a.y1;
}

// The crowd's labels, drawn as the shader draws them with the computed shifts, all lie inside the
// frame and none covers another: font bars, digit tags and Measure's numbers alike.
TEST(LabelsLayout, ACrowdsLabelsStayInsideTheFrameAndApart) {
  struct Case {
    const char* name;
    LabelLayoutSettings settings;
    size_t labels;
  };
  for (const Case& c : {Case{"font bars", bars(true), 24}, Case{"digit tags", bars(false), 24},
                        Case{"measure tags", measure(), 24 * kMeasureCrops}}) {
    SCOPED_TRACE(c.name);
    FaceUniforms u = crowd();
    layout_labels(u, c.settings);
    const std::vector<LabelRect> rects = placed_rects(u, c.settings);
    ASSERT_EQ(rects.size(), c.labels);
    for (size_t a = 0; a < rects.size(); ++a) {
      const LabelRect& r = rects[a];
      EXPECT_TRUE(r.x0 >= 0.0f && r.y0 >= 0.0f && r.x1 <= kAspect && r.y1 <= 1.0f)
          << a << ": " << r.x0 << "," << r.y0 << " - " << r.x1 << "," << r.y1;
      for (size_t b = a + 1; b < rects.size(); ++b) EXPECT_FALSE(overlapping(r, rects[b])) << a << " and " << b;
    }
  }
}

// A label that fits where the style puts it stays there; one above the top edge goes below its
// face's box rather than over the face; the uncrowded Measure tags stay on their crops.
TEST(LabelsLayout, LabelsMoveOnlyWhenTheyMust) {
  FaceUniforms u;
  add_face(u, 0.45f, 0.3f, 0.55f, 0.5f, 120.0f);
  add_face(u, 0.1f, 0.8f, 0.2f, 1.0f, 120.0f);
  layout_labels(u, bars(true));
  EXPECT_EQ(u.labelShift[0][0], 0.0f);
  EXPECT_EQ(u.labelShift[0][1], 0.0f);
  const LabelRect top = natural_label_rect(u, 1, bars(true));
  EXPECT_LE(top.y1 + u.labelShift[1][1], 0.8f);
  EXPECT_GE(top.y0 + u.labelShift[1][1], 0.0f);

  FaceUniforms lone;
  add_face(lone, 0.4f, 0.35f, 0.6f, 0.65f, 0.0f);
  LabelLayoutSettings s = measure();
  s.measureMoves = 0.0f;
  layout_labels(lone, s);
  std::vector<LabelRect> rects = placed_rects(lone, s);
  int moved = 0;
  for (int32_t k = 0; k < kMeasureCrops; ++k) {
    const float* shift = lone.measureShift[k];
    if (shift[0] != 0.0f || shift[1] != 0.0f) ++moved;
    // The shader skips the face's pixels outside this, so every moved tag must be inside it.
    const float* reach = lone.measureReach[0];
    EXPECT_TRUE(rects[k].x0 >= reach[0] && rects[k].y0 >= reach[1] && rects[k].x1 <= reach[2] &&
                rects[k].y1 <= reach[3])
        << k;
  }
  EXPECT_LT(moved, kMeasureCrops);
}

// A pile of faces with no room for their tags: the search gives up within its budget, and every
// tag still stays inside the frame.
TEST(LabelsLayout, APileOfFacesStillKeepsEveryTagInsideTheFrame) {
  FaceUniforms u;
  for (int j = 0; j < kMaxFaces; ++j) add_face(u, 0.9f, 0.0f, 1.0f, 0.2f, 300.0f);
  LabelLayoutSettings s = measure();
  s.labelSize = 3.0f;
  layout_labels(u, s);
  const std::vector<LabelRect> rects = placed_rects(u, s);
  ASSERT_EQ(rects.size(), static_cast<size_t>(kMaxFaces * kMeasureCrops));
  for (const LabelRect& r : rects)
    EXPECT_TRUE(r.x0 >= 0.0f && r.y0 >= 0.0f && r.x1 <= kAspect && r.y1 <= 1.0f)
        << r.x0 << "," << r.y0 << " " << r.x1 << "," << r.y1;
}

// Faces without a drawn label (Labels off, another style, faded out) take no room and get no shift.
TEST(LabelsLayout, UndrawnLabelsAreLeftAlone) {
  FaceUniforms u = crowd();
  u.faceInfo[3][0] = 0.0f;
  layout_labels(u, bars(true));
  EXPECT_EQ(u.labelShift[3][0], 0.0f);
  EXPECT_EQ(u.labelShift[3][1], 0.0f);

  FaceUniforms off = crowd();
  layout_labels(off, LabelLayoutSettings{});
  for (int32_t j = 0; j < kMaxFaces; ++j) {
    EXPECT_EQ(off.labelShift[j][0], 0.0f);
    EXPECT_EQ(off.labelShift[j][1], 0.0f);
    EXPECT_EQ(off.measureReach[j][2], 0.0f);
  }
}

}  // namespace
}  // namespace face
