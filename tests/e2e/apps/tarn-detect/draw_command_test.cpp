// tarn-detect --draw as a person runs it: where the pictures go, what they show, what it refuses.
#include <gtest/gtest.h>
#include <stb_image.h>
#include <stb_image_write.h>
#include <sys/wait.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

namespace {

namespace fs = std::filesystem;

// A decoded picture: width, height and tightly packed RGB bytes, three per pixel, row after row.
struct Picture {
  int width = 0, height = 0;
  std::vector<unsigned char> rgb;
};

// A smooth picture with no face in it whose three channels all differ, so a swap shows.
Picture gradient(int width, int height) {
  // The byte count is computed in size_t rather than int.
  Picture p{width, height, std::vector<unsigned char>(static_cast<size_t>(width) * height * 3)};
  for (int y = 0; y < height; ++y)
    for (int x = 0; x < width; ++x) {
      unsigned char* px = &p.rgb[(static_cast<size_t>(y) * width + x) * 3];
      // Red ramps with x, green with y, and blue stays 90; at x 48 of width 96, red is 48 * 255 /
      // 96 = 127.
      px[0] = static_cast<unsigned char>(x * 255 / width), px[1] = static_cast<unsigned char>(y * 255 / height),
      px[2] = 90;
    }
  return p;
}

void write(const std::string& path, const Picture& p) {
  const bool jpeg = fs::path(path).extension() == ".jpg";
  // ASSERT_TRUE returns from this void helper on failure; a name ending in .jpg gives JPEG at
  // quality 95, and any other gives PNG with rows of width * 3 bytes.
  ASSERT_TRUE(jpeg ? stbi_write_jpg(path.c_str(), p.width, p.height, 3, p.rgb.data(), 95)
                   : stbi_write_png(path.c_str(), p.width, p.height, 3, p.rgb.data(), p.width * 3));
}

Picture read(const std::string& path) {
  Picture p;
  int channels = 0;
  // The last argument forces three channels whatever the file holds, so rgb compares byte for byte
  // with a gradient.
  unsigned char* data = stbi_load(path.c_str(), &p.width, &p.height, &channels, 3);
  // On a failed load rgb stays empty.
  if (data) p.rgb.assign(data, data + static_cast<size_t>(p.width) * p.height * 3);
  stbi_image_free(data);
  return p;
}

int tarn_detect(const std::string& args) {
  // Runs the binary through the shell with all output discarded; args are pasted in as they are,
  // so each space splits an argument.
  const int status = std::system((std::string(TARN_DETECT) + " " + args + " >/dev/null 2>&1").c_str());
  // The exit code when the program exited normally, and -1 when it ended another way, such as by a
  // signal.
  return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

std::string scratch(const char* name) {
  // A fresh folder per test under the gtest temporary directory; leftovers from an earlier run are
  // removed first.
  const fs::path dir = fs::path(testing::TempDir()) / name;
  fs::remove_all(dir);
  fs::create_directories(dir);
  return dir.string();
}

TEST(DrawCommand, OnePictureGoesToTheFileNamedAndKeepsItsPixelsWhereNoFaceIs) {
  const std::string dir = scratch("draw_one");
  const Picture in = gradient(96, 64);
  write(dir + "/in.png", in);
  ASSERT_EQ(tarn_detect(dir + "/in.png --draw " + dir + "/out.png"), 0);
  const Picture out = read(dir + "/out.png");
  EXPECT_EQ(out.width, 96);
  EXPECT_EQ(out.height, 64);
  // PNG is lossless and the gradient has no face, so nothing is drawn and every byte must come
  // back unchanged.
  EXPECT_TRUE(out.rgb == in.rgb) << "the drawing is the picture itself, channels in order";

  // JPEG is lossy, so for the .jpg output only the size is checked.
  ASSERT_EQ(tarn_detect(dir + "/in.png --draw " + dir + "/out.jpg"), 0);
  EXPECT_EQ(read(dir + "/out.jpg").width, 96);
}

TEST(DrawCommand, SeveralPicturesGoToAFolderUnderTheirOwnNamesWithoutOverwritingAny) {
  const std::string dir = scratch("draw_several");
  fs::create_directories(dir + "/one");
  fs::create_directories(dir + "/two");
  const Picture in = gradient(48, 48);
  for (const char* name : {"/one/a.png", "/two/a.png", "/one/b.jpg"}) write(dir + name, in);
  // Two inputs share the name a.png; the second is expected as a-2.png rather than over the first.
  ASSERT_EQ(tarn_detect(dir + "/one/a.png " + dir + "/two/a.png " + dir + "/one/b.jpg --draw " + dir + "/drawn"), 0);
  for (const char* name : {"/drawn/a.png", "/drawn/a-2.png", "/drawn/b.jpg"}) {
    EXPECT_EQ(read(dir + name).width, 48) << name;
  }

  // Drawn into the pictures' own folder, the inputs stay as they were.
  const auto stamp = fs::last_write_time(dir + "/one/a.png");
  // The folder already holds a.png and b.jpg, so the drawings are expected under the -2 suffix,
  // leaving the inputs' modification times untouched.
  ASSERT_EQ(tarn_detect(dir + "/one/a.png " + dir + "/one/b.jpg --draw " + dir + "/one"), 0);
  EXPECT_EQ(fs::last_write_time(dir + "/one/a.png"), stamp);
  EXPECT_TRUE(fs::exists(dir + "/one/a-2.png"));
  EXPECT_TRUE(fs::exists(dir + "/one/b-2.jpg"));
}

TEST(DrawCommand, RefusesAFileItCannotWriteAndThePictureItself) {
  const std::string dir = scratch("draw_refuse");
  write(dir + "/in.png", gradient(32, 32));
  const auto stamp = fs::last_write_time(dir + "/in.png");
  struct Case {
    std::string args;
    int exitCode;
  } cases[] = {
      {dir + "/in.png --draw " + dir + "/out.bmp", 2},
      {dir + "/in.png --draw " + dir + "/in.png", 1},
      {dir + "/in.png --draw " + dir + "/missing/out.png", 1},
  };
  // A .bmp output is expected to exit 2, and the other two refusals 1: drawing over the input, and
  // a folder that does not exist.
  for (const Case& c : cases) EXPECT_EQ(tarn_detect(c.args), c.exitCode) << c.args;
  EXPECT_FALSE(fs::exists(dir + "/out.bmp"));
  // None of the refusals touched the input picture.
  EXPECT_EQ(fs::last_write_time(dir + "/in.png"), stamp);
}

TEST(DrawCommand, EvaluationDrawsTheLabelsBesideTheDetections) {
  const std::string dir = scratch("draw_eval");
  fs::create_directories(dir + "/images");
  // An all-black picture, so the drawn outlines stand out against it.
  Picture black{64, 64, std::vector<unsigned char>(64 * 64 * 3, 0)};
  write(dir + "/images/p.png", black);
  // The first four numbers of each line give x, y, width and height; the second line differs from
  // the first only in its last field, 0.0 instead of -1, and is expected to be drawn as an ignore
  // region.
  std::ofstream(dir + "/labels.txt") << "# images/p.png\n"
                                        "10 10 20 30 -1 -1 -1 -1 -1 -1 -1 -1 -1 -1 -1 -1 -1 -1 -1 -1\n"
                                        "40 40 16 16 -1 -1 -1 -1 -1 -1 -1 -1 -1 -1 -1 -1 -1 -1 -1 0.0\n";
  ASSERT_EQ(tarn_detect("--eval " + dir + "/labels.txt --draw " + dir + "/drawn"), 0);
  const Picture out = read(dir + "/drawn/p.png");
  ASSERT_EQ(out.width, 64);
  // The three channels of pixel (x, y) in the 64-wide output, with a row stride of 64 * 3 bytes.
  auto at = [&](int x, int y) {
    return std::vector<unsigned char>(&out.rgb[(y * 64 + x) * 3], &out.rgb[(y * 64 + x) * 3 + 3]);
  };
  // (10, 20) lies on the left edge of the box at x 10, y 10, which is 20 wide and 30 high.
  EXPECT_EQ(at(10, 20), (std::vector<unsigned char>{230, 60, 230})) << "a labelled face in magenta";
  // (40, 48) lies on the left edge of the 16 by 16 box at 40, 40.
  EXPECT_EQ(at(40, 48), (std::vector<unsigned char>{150, 150, 150})) << "an ignore region in grey";
  // (20, 25) is inside the first box and stays black, so boxes are drawn as outlines only.
  EXPECT_EQ(at(20, 25), (std::vector<unsigned char>{0, 0, 0}));
}

}  // namespace
