// Face-set pictures with large faces rendered through tarn-host (which waits for each frame's
// detection): Surveillance draws its accent-coloured box outline around every labelled large face,
// and no accent colour appears far from a labelled face.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "run_program.h"

namespace {

struct Box {
  float x, y, w, h;  // pixels, y down
};

const std::string kVal = std::string(TV_SHARED_DATA_DIR) + "/faces-val";

std::vector<Box> labelled_faces(const std::string& relative, float min_height) {
  std::ifstream labels(kVal + "/labels.txt");
  std::vector<Box> boxes;
  std::string line;
  bool inside = false;
  while (std::getline(labels, line)) {
    if (line.rfind("# ", 0) == 0) {
      inside = line.substr(2) == "images/" + relative;
      continue;
    }
    std::istringstream fields(line);
    Box b{};
    if (inside && (fields >> b.x >> b.y >> b.w >> b.h) && b.h >= min_height) boxes.push_back(b);
  }
  return boxes;
}

// The style's accent in the "Surveillance Red" palette is #ff1a1a; the tinted picture around it
// is a reddish grey, never this saturated.
bool accent(const e2e::Image& image, int x, int y) {
  const uint8_t* p = &image.rgba[(size_t(y) * image.width + x) * 4];
  return p[0] > 170 && p[1] < 100 && p[2] < 100 && p[0] - p[1] > 110;
}

// Share of the edge's middle stretch with an accent pixel within `reach` of the edge line.
float edge_coverage(const e2e::Image& image, bool vertical, float line, float from, float to, float reach) {
  int hit = 0, total = 0;
  const float margin = (to - from) * 0.2f;
  for (int t = int(from + margin); t <= int(to - margin); ++t) {
    ++total;
    for (int d = int(line - reach); d <= int(line + reach); ++d) {
      const int x = vertical ? d : t, y = vertical ? t : d;
      if (x < 0 || y < 0 || x >= image.width || y >= image.height) continue;
      if (accent(image, x, y)) {
        ++hit;
        break;
      }
    }
  }
  return total ? float(hit) / float(total) : 0.0f;
}

class SurveillanceBoxes : public testing::TestWithParam<const char*> {};

TEST_P(SurveillanceBoxes, OutlineEveryLargeLabelledFaceAndNothingFarFromAFace) {
  const std::string relative = GetParam();
  const std::string picture = kVal + "/images/" + relative;
  if (!std::filesystem::exists(picture)) GTEST_SKIP() << "the face set is not on this machine";
  const std::string out = e2e::scratch_folder() + "/frame.png";
  // Ten frames: a new face fades in by 18 % of the rest per frame.
  const e2e::ProgramRun run = e2e::run_host({"--sync", "--plugin", PLUGIN, "--input", picture, "--output", out, "--frames", "10",
                                             "--param", "Style=Surveillance", "--param", "Grain=0"});
  ASSERT_EQ(run.exit_code, 0) << run.err;
  const e2e::Image image = e2e::read_png(out);

  // Box_Pad 0.25 widens each box by an eighth of its size on every side.
  for (const Box& face : labelled_faces(relative, 40)) {
    SCOPED_TRACE(testing::Message() << "face at " << face.x << "," << face.y << " size " << face.w << "x" << face.h);
    const float x0 = face.x - face.w * 0.125f, x1 = face.x + face.w * 1.125f;
    const float y0 = face.y - face.h * 0.125f, y1 = face.y + face.h * 1.125f;
    // The detector's box differs from the labeller's by a fraction of the face.
    const float reach = std::max(face.w, face.h) * 0.2f;
    EXPECT_GT(edge_coverage(image, true, x0, y0, y1, reach), 0.6f) << "left edge";
    EXPECT_GT(edge_coverage(image, true, x1, y0, y1, reach), 0.6f) << "right edge";
    EXPECT_GT(edge_coverage(image, false, y0, x0, x1, reach), 0.6f) << "top edge";
    EXPECT_GT(edge_coverage(image, false, y1, x0, x1, reach), 0.6f) << "bottom edge";
  }

  // Every accent pixel belongs to a face's box or the label tag above it.
  const std::vector<Box> faces = labelled_faces(relative, 10);
  int stray = 0;
  for (int y = 0; y < image.height; ++y) {
    for (int x = 0; x < image.width; ++x) {
      if (!accent(image, x, y)) continue;
      const bool near = std::any_of(faces.begin(), faces.end(), [&](const Box& f) {
        const float room = std::max(f.w, f.h) + 48.0f;
        return x >= f.x - room && x <= f.x + f.w + room && y >= f.y - room && y <= f.y + f.h + room;
      });
      if (!near) ++stray;
    }
  }
  EXPECT_EQ(stray, 0);
}

INSTANTIATE_TEST_SUITE_P(FaceSet, SurveillanceBoxes,
                         testing::Values("1--Handshaking/1_Handshaking_Handshaking_1_766.jpg",
                                         "6--Funeral/6_Funeral_Funeral_6_627.jpg",
                                         "4--Dancing/4_Dancing_Dancing_4_922.jpg"));

}  // namespace
