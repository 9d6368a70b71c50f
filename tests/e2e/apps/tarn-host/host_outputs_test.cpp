// What tarn-host writes over: an existing output only when asked (-y), an input never, whatever path
// names it; an output it cannot write is refused with the kinds it can, before anything renders.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <sstream>

#include "tests/support/run_program.h"

namespace e2e {
namespace {

// Reads the whole file as a string, so a change to any byte is caught, not just a change of size.
std::string bytes_of(const std::string& path) {
  std::ifstream file(path, std::ios::binary);
  std::ostringstream bytes;
  bytes << file.rdbuf();
  return bytes.str();
}

// Renders two frames with the fixture plugin; any extra arguments are appended after the fixed
// ones.
ProgramRun render(const std::string& input, const std::string& output, const std::vector<std::string>& more = {}) {
  std::vector<std::string> args = {"--plugin", FIXTURE_PLUGIN, "--input", input, "--output", output, "--frames", "2"};
  args.insert(args.end(), more.begin(), more.end());
  return run_host(args);
}

// A refusal means exit code 1 and a stderr of exactly one line, beginning with the error prefix
// and containing the given message.
void expect_refused(const ProgramRun& run, const std::string& message) {
  EXPECT_EQ(run.exitCode, 1);
  EXPECT_EQ(run.err.rfind("tarn-host: error: ", 0), 0u) << run.err;
  EXPECT_NE(run.err.find(message), std::string::npos) << run.err;
  EXPECT_EQ(std::count(run.err.begin(), run.err.end(), '\n'), 1) << run.err;
  // Refused before the plugin rendered anything.
  EXPECT_EQ(run.out.find("process "), std::string::npos) << run.out;
}

TEST(HostOutputs, AnExistingOutputIsReplacedOnlyWithOverwrite) {
  const std::string folder = scratch_folder();
  write_png(folder + "/in.png", pattern_image(8, 6, false));
  for (const char* name : {"/out.png", "/out.mp4"}) {
    SCOPED_TRACE(name);
    const std::string output = folder + name;
    // Plain text rather than an image, so whether the host replaced it shows in the bytes.
    std::ofstream(output) << "the user's own file";
    expect_refused(render(folder + "/in.png", output, {"--size", "8x6"}), "exists: give -y (--overwrite)");
    EXPECT_EQ(bytes_of(output), "the user's own file");
    // Each spelling of the flag must succeed on its own. The second run overwrites the first run's
    // output, and either way the user's text must be gone.
    for (const char* flag : {"-y", "--overwrite"}) {
      const ProgramRun run = render(folder + "/in.png", output, {"--size", "8x6", flag});
      ASSERT_EQ(run.exitCode, 0) << flag << ": " << run.err;
      EXPECT_NE(bytes_of(output), "the user's own file") << flag;
    }
  }
}

TEST(HostOutputs, AnInputIsNeverWrittenOverWhateverPathNamesIt) {
  const std::string folder = scratch_folder();
  const std::string input = folder + "/in.png";
  write_png(input, pattern_image(8, 6, false));
  const std::string original = bytes_of(input);
  std::filesystem::create_directory(folder + "/sub");
  std::filesystem::create_symlink(input, folder + "/link.png");
  std::filesystem::create_hard_link(input, folder + "/hard.png");
  // These are five paths to one file: direct, through .. and ., a symlink, and a hard link. Each
  // must be refused with and without -y, and the input's bytes must stay the same.
  const std::string spellings[] = {input, folder + "/sub/../in.png", folder + "/./in.png", folder + "/link.png",
                                   folder + "/hard.png"};
  for (const std::string& output : spellings) {
    for (const bool overwrite : {false, true}) {
      SCOPED_TRACE(output + (overwrite ? " -y" : ""));
      expect_refused(render(input, output, overwrite ? std::vector<std::string>{"-y"} : std::vector<std::string>{}),
                     "an input is never written over");
      EXPECT_EQ(bytes_of(input), original);
    }
  }
}

TEST(HostOutputs, AFolderOfFramesKeepsItsFramesAndItsInputs) {
  const std::string folder = scratch_folder();
  write_png(folder + "/in.png", pattern_image(8, 6, false));
  const std::string frames = folder + "/frames/";
  // The first render into the new folder writes frame_000001.png and frame_000002.png.
  ASSERT_EQ(render(folder + "/in.png", frames).exitCode, 0);
  ASSERT_EQ(read_png(frames + "frame_000002.png").width, 8);
  // Rendering into it again would replace those frames.
  expect_refused(render(folder + "/in.png", frames), "already holds numbered frames (frame_00000");
  // With -y, existing numbered frames may be replaced.
  EXPECT_EQ(render(folder + "/in.png", frames, {"-y"}).exitCode, 0);
  // The frames read as input, or the folder they are in, are never written over.
  expect_refused(render(frames, frames, {"-y"}), "holds the input");
  expect_refused(render(frames + "frame_000001.png", frames, {"-y"}), "holds the input");
  // Nor is an input that a frame's name links to.
  const std::string original = bytes_of(folder + "/in.png");
  // The hard link gives frame_000009.png the same file as in.png, so writing that frame would
  // change the input. The render must be refused even with -y.
  std::filesystem::create_hard_link(folder + "/in.png", frames + "frame_000009.png");
  expect_refused(render(folder + "/in.png", frames, {"-y"}), "holds the input");
  EXPECT_EQ(bytes_of(folder + "/in.png"), original);
}

TEST(HostOutputs, AnOutputItCannotWriteIsRefusedNamingTheKindsItCan) {
  const std::string folder = scratch_folder();
  write_png(folder + "/in.png", pattern_image(8, 6, false));
  std::filesystem::create_directory(folder + "/existing");
  std::ofstream(folder + "/file") << "a file";
  const struct {
    std::string output;
    const char* message;
  } cases[] = {
      {folder + "/x.avi", "an output is NAME.png (the last frame), NAME.mp4 (H.264 video) or FOLDER/ (numbered PNGs)"},
      {folder + "/frames", "an output is NAME.png"},
      {folder + "/existing", "is a folder: end it with / to write numbered PNGs into it"},
      {folder + "/file/out.png", "cannot create output folder"},
  };
  // The cases are an unsupported extension, a path with no extension and no trailing slash, an
  // existing folder without a slash, and a regular file used as a parent folder. Each must fail
  // with one error line.
  for (const auto& c : cases) {
    SCOPED_TRACE(c.output);
    const ProgramRun run = render(folder + "/in.png", c.output);
    EXPECT_EQ(run.exitCode, 1);
    EXPECT_EQ(run.err.rfind("tarn-host: error: ", 0), 0u) << run.err;
    EXPECT_NE(run.err.find(c.message), std::string::npos) << run.err;
    EXPECT_EQ(std::count(run.err.begin(), run.err.end(), '\n'), 1) << run.err;
  }
  // The refused runs must not leave the named file or folder behind.
  EXPECT_FALSE(std::filesystem::exists(folder + "/x.avi"));
  EXPECT_FALSE(std::filesystem::exists(folder + "/frames"));
}

}  // namespace
}  // namespace e2e
