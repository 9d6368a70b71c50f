// The tracks log (FX_TRACKS): tarn-host renders a portrait on a wide canvas, every frame waiting for
// its detection, and the log holds one line per track and frame, the face's box as fractions of the
// picture with the origin at its top left.
#include <gtest/gtest.h>

#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "tests/fixtures/astronaut_scene.h"
#include "tests/support/run_program.h"

namespace {

std::vector<std::string> lines_of(const std::string& path) {
  std::ifstream in(path);
  std::vector<std::string> lines;
  for (std::string line; std::getline(in, line);) lines.push_back(line);
  return lines;
}

TEST(TracksLog, OneLinePerTrackAndFrameWithTheBoxFromTheTopLeft) {
  // The face in the lower right quarter: a flipped y would put it in the upper one.
  const tv_fixtures::Scene scene = tv_fixtures::astronaut_scene(1280, 720, {{820, 300, 0.75f, false}});
  ASSERT_EQ(scene.error, "");
  ASSERT_EQ(scene.faces.size(), 1u);
  const std::string folder = e2e::scratch_folder();
  const std::string picture = folder + "/scene.png", log = folder + "/tracks.tsv";
  e2e::write_png(picture, e2e::Image{scene.width, scene.height, scene.rgba});
  const e2e::ProgramRun run = e2e::run_host(
      {"--sync", "--plugin", PLUGIN, "--input", picture, "--output", folder + "/frame.png", "--frames", "4"},
      {"FX_TRACKS=" + log});
  ASSERT_EQ(run.exitCode, 0) << run.err;

  const std::vector<std::string> lines = lines_of(log);
  ASSERT_FALSE(lines.empty());
  EXPECT_EQ(lines[0], "frame\ttime\tid\tx0\ty0\tx1\ty1\talpha\tconfidence\tmisses\tconfirmed");
  ASSERT_EQ(lines.size(), 5u) << "one track in each of the four frames";
  const tv_fixtures::FaceBox& face = scene.faces[0];
  const double cx = (face.x + face.w * 0.5) / scene.width, cy = (face.y + face.h * 0.5) / scene.height;
  for (size_t i = 1; i < lines.size(); ++i) {
    const std::vector<std::string> f = e2e::split(lines[i], '\t');
    ASSERT_EQ(f.size(), 11u) << lines[i];
    EXPECT_EQ(std::stoi(f[0]), int(i) - 1) << "frames counted from 0";
    EXPECT_EQ(std::stoi(f[2]), 1) << "one face, one id";
    const double x0 = std::stod(f[3]), y0 = std::stod(f[4]), x1 = std::stod(f[5]), y1 = std::stod(f[6]);
    EXPECT_LT(x0, cx);
    EXPECT_GT(x1, cx);
    EXPECT_LT(y0, cy) << "y grows downwards";
    EXPECT_GT(y1, cy);
    EXPECT_EQ(f[10], "1") << "a clear face is drawn at once";
  }
}

TEST(TracksLog, AnUnwritableLogLeavesTheRenderAlone) {
  const std::string folder = e2e::scratch_folder();
  const e2e::ProgramRun run =
      e2e::run_host({"--plugin", PLUGIN, "--frames", "2", "--size", "160x90", "--output", folder + "/frame.png"},
                    {"FX_TRACKS=" + folder + "/no/such/folder/tracks.tsv"});
  EXPECT_EQ(run.exitCode, 0) << run.err;
  EXPECT_NE((run.out + run.err).find("tracks log"), std::string::npos) << run.out << run.err;
}

}  // namespace
