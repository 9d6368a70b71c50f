// Face's frame with the trained detector in sync mode: a portrait goes through the readback, the
// worker and the tracker within each frame, the track lands on the face,
// the uniforms the style reads describe them, and the host's GL state comes back unchanged.
#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <string>
#include <utility>
#include <vector>

#include "face/detection/detection_gate.h"
#include "face/face.h"
#include "face/layout/styles.h"
#include "face/tracking/face_tracker.h"
#include "ffgl/program_cache.h"
#include "tests/gl/face/picture.h"
#include "tests/support/gl_test.h"
#include "tests/support/host_harness.h"

namespace {

using namespace ffgl;

// Face in the host with one instance of it.
struct Session : face_wiring::FaceHost {
  FFInstanceID id = nullptr;

  explicit Session(face_wiring::Picture p) : FaceHost(std::move(p)), id(instantiate()) {}
  ~Session() {
    if (id) host.deinstantiate(id);
  }
  Face& face() { return *factory.last; }
};

float overlap_of(const std::array<float, 4>& a, const face_wiring::UvBox& b) {
  const float box[4] = {b.x0, b.y0, b.x1, b.y1};
  return face::overlap(a.data(), box);
}

template <int N>
std::vector<float> uniform_floats(GLuint program, const char* name, int count) {
  std::vector<float> values(static_cast<size_t>(N) * count);
  const std::string base = name;
  for (int i = 0; i < count; ++i) {
    glGetUniformfv(program, glGetUniformLocation(program, (base + "[" + std::to_string(i) + "]").c_str()),
                   &values[static_cast<size_t>(N) * i]);
  }
  return values;
}

class FaceFrame : public tv_test::GLTest {
 protected:
  void SetUp() override {
    tv_test::GLTest::SetUp();
    ASSERT_TRUE(face::face_sync_enabled()) << "these tests need FX_FACE_SYNC set (ctest sets it)";
  }
};

TEST_F(FaceFrame, EachFrameTracksTheFaceOfAPortrait) {
  std::string error;
  const face_wiring::Picture picture = face_wiring::astronaut_picture(error);
  ASSERT_EQ(error, "");
  Session s(picture);
  ASSERT_NE(s.id, nullptr);
  const std::vector<face_wiring::UvBox>& labelled = picture.faces;
  ASSERT_EQ(labelled.size(), 1u);

  s.target->bind();
  const tv_test::GLState before = tv_test::capture_gl_state();
  ASSERT_EQ(s.host.process(s.id, *s.target), FF_SUCCESS);
  EXPECT_EQ(tv_test::capture_gl_state(), before);
  // Sync mode: the first frame's own detection was tracked within that frame.
  const std::vector<face::FaceTrack>& tracks = s.face().tracker().tracks;
  ASSERT_EQ(tracks.size(), 1u);
  EXPECT_EQ(tracks[0].id, 1);
  EXPECT_GT(tracks[0].confidence, 0.45f);
  const std::array<float, 4> box = {tracks[0].box[0], tracks[0].box[1], tracks[0].box[2], tracks[0].box[3]};
  EXPECT_GT(overlap_of(box, labelled[0]), 0.5f) << box[0] << " " << box[1] << " " << box[2] << " " << box[3];
  // Eyes above the mouth in uv (y up), both inside the box.
  EXPECT_GT(tracks[0].eyes[1], tracks[0].noseMouth[3]);
  EXPECT_GT(tracks[0].eyes[3], tracks[0].noseMouth[3]);

  for (int frame = 0; frame < 5; ++frame) ASSERT_EQ(s.host.process(s.id, *s.target), FF_SUCCESS);
  ASSERT_EQ(tracks.size(), 1u) << "the same face keeps its track";
  EXPECT_EQ(tracks[0].id, 1);
  EXPECT_EQ(tracks[0].misses, 0);
  EXPECT_GT(tracks[0].alpha, 0.6f);

  // What the style program was given for the last frame.
  const GLuint program = s.face().mainProgram();
  GLint count = -1;
  glGetUniformiv(program, glGetUniformLocation(program, "faceCount"), &count);
  EXPECT_EQ(count, 1);
  const std::vector<float> info = uniform_floats<4>(program, "faceInfo", 2);
  EXPECT_FLOAT_EQ(info[0], tracks[0].alpha);
  EXPECT_FLOAT_EQ(info[1], 1.0f);
  EXPECT_EQ(info[4], 0.0f) << "elements past faceCount stay zero";
  const std::vector<float> padded = uniform_floats<4>(program, "faceBox", 1);
  const float pad = (tracks[0].box[2] - tracks[0].box[0]) * 0.25f * 0.5f;
  EXPECT_NEAR(padded[0], tracks[0].box[0] - pad, 1e-6f);
  EXPECT_NEAR(padded[2], tracks[0].box[2] + pad, 1e-6f);
}

TEST_F(FaceFrame, LabelsGoIntoTheAtlasOnlyWhenAFontDrawsThemAndUnitSevenIsFreedAfterTheDraw) {
  std::string error;
  const face_wiring::Picture picture = face_wiring::astronaut_picture(error);
  ASSERT_EQ(error, "");
  Session s(picture);
  ASSERT_NE(s.id, nullptr);
  const GLuint program = s.face().mainProgram();
  auto font_labels = [&] {
    float value = -1;
    glGetUniformfv(program, glGetUniformLocation(program, "fontLabels"), &value);
    return value;
  };

  // Pixel font, "ID + Score", Surveillance: the shader draws its own digits.
  ASSERT_EQ(s.host.process(s.id, *s.target), FF_SUCCESS);
  ASSERT_EQ(s.face().tracker().tracks.size(), 1u);
  EXPECT_EQ(font_labels(), 0.0f);
  EXPECT_EQ(uniform_floats<4>(program, "labelUV", 1), std::vector<float>(4, 0.0f));

  ASSERT_TRUE(face_wiring::set_param(s.face(), "Label_Mode", 1));
  s.target->bind();
  const tv_test::GLState before = tv_test::capture_gl_state();
  ASSERT_EQ(s.host.process(s.id, *s.target), FF_SUCCESS);
  EXPECT_EQ(tv_test::capture_gl_state(), before) << "unit 7 holds no texture once the frame is done";
  EXPECT_EQ(font_labels(), 1.0f);
  const std::vector<float> uv = uniform_floats<4>(program, "labelUV", 2);
  EXPECT_EQ(uv[0], 0.0f);
  EXPECT_EQ(uv[1], 0.0f);
  EXPECT_GT(uv[2], 8.0f / 1024.0f) << "the label BD26 .. is wider than the minimum";
  EXPECT_FLOAT_EQ(uv[3], 48.0f / 1152.0f);
  EXPECT_EQ(uv[6], 0.0f);
  GLint unit = -1;
  glGetUniformiv(program, glGetUniformLocation(program, "labelTex"), &unit);
  EXPECT_EQ(unit, 7);
}

// A host that shows visibility hears, after the frame that first draws a new style, which sliders
// that style uses and which it does not; code 45 answers the same.
TEST_F(FaceFrame, ChangingTheStyleShowsItsSlidersAndHidesTheOthers) {
  std::string error;
  const face_wiring::Picture picture = face_wiring::astronaut_picture(error);
  ASSERT_EQ(error, "");
  Session s(picture);
  ASSERT_NE(s.id, nullptr);
  Face& face = s.face();
  auto visible = [&](face::Param id) {
    return s.dispatcher.call(FF_GET_PARAM_VISIBILITY, mixed_uint(face.paramIndex(id)), s.id).UIntValue;
  };
  auto take_events = [&] {
    GetParamEventsStruct request{0, nullptr};
    const FFUInt32 pending = s.dispatcher.call(FF_GET_PARAMETER_EVENTS, mixed_pointer(&request), s.id).UIntValue;
    std::vector<ParamEventStruct> events(pending);
    request = {pending, events.data()};
    s.dispatcher.call(FF_GET_PARAMETER_EVENTS, mixed_pointer(&request), s.id);
    std::vector<FFUInt32> indices;
    for (const ParamEventStruct& event : events) {
      EXPECT_EQ(event.eventFlags, FF_EVENT_FLAG_VISIBILITY);
      indices.push_back(event.ParameterNumber);
    }
    return indices;
  };
  // A fresh instance draws Crowd Color: its sliders show from the start, without events.
  ASSERT_EQ(s.host.process(s.id, *s.target), FF_SUCCESS);
  EXPECT_TRUE(take_events().empty());
  EXPECT_EQ(visible(face::Param::scan), FF_TRUE);
  EXPECT_EQ(visible(face::Param::jaw), FF_FALSE);
  EXPECT_EQ(visible(face::Param::minConfidence), FF_TRUE);

  ASSERT_TRUE(face_wiring::set_param(face, "Style", static_cast<float>(face::style_index(face::Style::featureHack))));
  ASSERT_EQ(s.host.process(s.id, *s.target), FF_SUCCESS);
  const std::vector<FFUInt32> changed = take_events();
  auto raised = [&](face::Param id) { return std::count(changed.begin(), changed.end(), face.paramIndex(id)) == 1; };
  EXPECT_TRUE(raised(face::Param::scan));
  EXPECT_TRUE(raised(face::Param::jaw));
  EXPECT_FALSE(raised(face::Param::labels)) << "Feature Hack draws labels too";
  EXPECT_FALSE(raised(face::Param::minConfidence)) << "detection applies to every style";
  EXPECT_EQ(visible(face::Param::scan), FF_FALSE);
  EXPECT_EQ(visible(face::Param::jaw), FF_TRUE);
  // Nothing new until the style changes again.
  ASSERT_EQ(s.host.process(s.id, *s.target), FF_SUCCESS);
  EXPECT_TRUE(take_events().empty());
}


TEST_F(FaceFrame, EachStyleDrawsWithAProgramOfItsOwnAndTheInstanceKeepsOnlyTheLastFew) {
  std::string error;
  const face_wiring::Picture picture = face_wiring::astronaut_picture(error);
  ASSERT_EQ(error, "");
  Session s(picture);
  ASSERT_NE(s.id, nullptr);
  Face& face = s.face();
  std::vector<GLuint> programs;
  for (const face::StyleRow& row : face::kStyles) {
    ASSERT_TRUE(face_wiring::set_param(face, "Style", static_cast<float>(face::style_index(row.style))));
    ASSERT_EQ(s.host.process(s.id, *s.target), FF_SUCCESS) << row.name;
    programs.push_back(face.mainProgram());
  }
  const auto program_of = [&](face::Style style) { return programs[static_cast<size_t>(face::style_index(style))]; };
  // The two rows that share a function share its program; other styles have their own.
  EXPECT_EQ(program_of(face::Style::surveillance), program_of(face::Style::crowdColor));
  EXPECT_NE(program_of(face::Style::surveillance), program_of(face::Style::eyeClone));
  std::sort(programs.begin(), programs.end());
  programs.erase(std::unique(programs.begin(), programs.end()), programs.end());
  EXPECT_EQ(programs.size(), std::size(face::kStyles) - 1);
  const auto held = std::count_if(programs.begin(), programs.end(),
                                  [](GLuint program) { return ffgl::program_use_count(program) > 0; });
  EXPECT_EQ(held, 4) << "the last four styles' programs, no more";
}

}  // namespace
