// Portraits placed, scaled and mirrored on a canvas, rendered through tarn-host (which waits for each
// frame's detection): Surveillance draws its accent-coloured box outline around every face, and no
// accent colour appears far from a face.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "tests/fixtures/astronaut_scene.h"
#include "tests/support/run_program.h"
#include "tests/support/surveillance_marks.h"

namespace {

using tv_fixtures::FaceBox;

struct Layout {
  const char* name;
  int width, height;
  std::vector<tv_fixtures::Placement> placements;
};

void PrintTo(const Layout& layout, std::ostream* out) { *out << layout.name; }

class SurveillanceBoxes : public testing::TestWithParam<Layout> {};

TEST_P(SurveillanceBoxes, OutlineEveryFaceAndNothingFarFromAFace) {
  const Layout& layout = GetParam();
  const tv_fixtures::Scene scene = tv_fixtures::astronaut_scene(layout.width, layout.height, layout.placements);
  ASSERT_EQ(scene.error, "");
  const std::string folder = e2e::scratch_folder();
  const std::string picture = folder + "/scene.png", out = folder + "/frame.png";
  e2e::write_png(picture, e2e::Image{scene.width, scene.height, scene.rgba});
  // Ten frames: a new face fades in by 18 % of the rest per frame.
  const e2e::ProgramRun run = e2e::run_host({"--sync", "--plugin", PLUGIN, "--input", picture, "--output", out,
                                             "--frames", "10", "--param", "Style=Surveillance", "--param", "Grain=0"});
  ASSERT_EQ(run.exitCode, 0) << run.err;
  const e2e::Image image = e2e::read_png(out);

  // Box_Pad 0.25 widens each box by an eighth of its size on every side.
  for (const FaceBox& face : scene.faces) {
    SCOPED_TRACE(testing::Message() << "face at " << face.x << "," << face.y << " size " << face.w << "x" << face.h);
    const float x0 = face.x - face.w * 0.125f, x1 = face.x + face.w * 1.125f;
    const float y0 = face.y - face.h * 0.125f, y1 = face.y + face.h * 1.125f;
    // The detector's box differs from the labeller's by a fraction of the face.
    const float reach = std::max(face.w, face.h) * 0.2f;
    EXPECT_GT(e2e::edge_coverage(image, true, x0, y0, y1, reach), 0.6f) << "left edge";
    EXPECT_GT(e2e::edge_coverage(image, true, x1, y0, y1, reach), 0.6f) << "right edge";
    EXPECT_GT(e2e::edge_coverage(image, false, y0, x0, x1, reach), 0.6f) << "top edge";
    EXPECT_GT(e2e::edge_coverage(image, false, y1, x0, x1, reach), 0.6f) << "bottom edge";
  }

  // Every accent pixel belongs to a face's box or the label tag above it.
  const std::vector<FaceBox>& faces = scene.faces;
  int stray = 0;
  for (int y = 0; y < image.height; ++y) {
    for (int x = 0; x < image.width; ++x) {
      if (!e2e::surveillance_accent(image, x, y)) continue;
      const bool near = std::any_of(faces.begin(), faces.end(), [&](const FaceBox& f) {
        const float room = std::max(f.w, f.h) + 48.0f;
        return x >= f.x - room && x <= f.x + f.w + room && y >= f.y - room && y <= f.y + f.h + room;
      });
      if (!near) ++stray;
    }
  }
  EXPECT_EQ(stray, 0);
}

// A portrait filling its picture; a smaller one off-centre on a wide canvas (the detector sees it
// downscaled); a mirrored one beside it.
INSTANTIATE_TEST_SUITE_P(Portraits, SurveillanceBoxes,
                         testing::Values(Layout{"alone", 512, 512, {{0, 0, 1.0f, false}}},
                                         Layout{"off_centre", 1280, 720, {{820, 300, 0.75f, false}}},
                                         Layout{"two", 1280, 720, {{60, 100, 1.0f, true}, {820, 300, 0.75f, false}}}),
                         [](const testing::TestParamInfo<Layout>& info) { return std::string(info.param.name); });

}  // namespace
