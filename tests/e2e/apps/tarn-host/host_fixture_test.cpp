// tarn-host driving a small fixture plugin: what it shows, the calls it makes and in which order,
// how parameters and frames reach the plugin.
#include <gtest/gtest.h>
#include <algorithm>
#include <cstdlib>
#include <fstream>

#include "tests/support/run_program.h"

namespace e2e {
namespace {

// The plugin's log lines (calls, settings, times, frames) in the order they were printed.
std::vector<std::string> plugin_log(const std::string& out) {
  std::vector<std::string> log;
  for (const std::string& line : split(out, '\n')) {
    for (const char* prefix : {"call ", "set ", "beat ", "time ", "resize ", "process "}) {
      // rfind with a start position of 0 can only match at offset 0, so this is a starts-with
      // test. No prefix begins another, so a line is kept at most once, and the plugin's print
      // order is preserved.
      if (line.rfind(prefix, 0) == 0) log.push_back(line);
    }
  }
  return log;
}

// Writes an opaque pattern PNG of the given size into the folder and returns its path, so the call
// can stand directly as an --input argument.
std::string image_file(const std::string& folder, const std::string& name, int width, int height) {
  const std::string path = folder + "/" + name;
  write_png(path, pattern_image(width, height, false));
  return path;
}

TEST(HostWithFixture, InfoShowsIdentityCapabilitiesAndExtendedInformation) {
  const ProgramRun run = run_host({"--plugin", FIXTURE_PLUGIN, "--info"});
  ASSERT_EQ(run.exitCode, 0) << run.err;
  for (const char* expected : {"Unique ID:                    TVFX\n", "Name:                         Host Fixture\n",
                               "Type:                         effect\n", "API:                          2.1\n",
                               "Version:                      3.7\n", "Description:                  fixture\n",
                               "About:                        for tests\n", "Minimum inputs:               1\n",
                               "Maximum inputs:               1\n", "Set time:                     yes\n",
                               "Top-left texture orientation: no\n"}) {
    EXPECT_NE(run.out.find(expected), std::string::npos) << expected << "\n" << run.out;
  }
  // With --info the plugin sees only call 34 and then call 2: no parameters, no time and no
  // frames. The comparison is exact, so any extra logged call fails.
  EXPECT_EQ(plugin_log(run.out), (std::vector<std::string>{"call 34", "call 2"}));
}

TEST(HostWithFixture, ListParamsShowsEveryFieldOfEveryKindInOrder) {
  const ProgramRun run = run_host({"--plugin", FIXTURE_PLUGIN, "--list-params"});
  ASSERT_EQ(run.exitCode, 0) << run.err;
  std::vector<std::vector<std::string>> rows;
  for (const std::string& line : split(run.out, '\n')) {
    // Only lines holding a tab are table rows; any other text printed around the table is dropped.
    // Empty columns, such as a blank group, stay as empty strings, so each row keeps its ten
    // fields.
    if (line.find('\t') != std::string::npos) rows.push_back(split(line, '\t'));
  }
  // The header comes first, then one row per parameter in index order. Display names show
  // underscores as spaces (Two_Words shows as Two Words), text and file defaults are quoted,
  // option and file rows fill the last column, and Picture is the one hidden row.
  const std::vector<std::vector<std::string>> expected = {
      {"index", "name", "display name", "group", "kind", "default", "range", "visible", "usage", "elements/extensions"},
      {"0", "Level", "Level", "", "range", "0.25", "0..1", "yes", "0", ""},
      {"1", "Mode", "Mode", "", "option", "0", "0..1", "yes", "0", "Alpha=0; Beta=1; Gamma=2"},
      {"2", "Flag", "Flag", "", "bool", "0", "0..1", "yes", "0", ""},
      {"3", "Caption", "Caption", "", "text", "\"hello\"", "0..1", "yes", "0", ""},
      {"4", "Picture", "Picture", "Extras", "file", "\"\"", "0..1", "no", "0", "png; jpg"},
      {"5", "Two_Words", "Two Words", "Extras", "range", "34", "0..40", "yes", "0", ""},
      {"6", "Copy_Input", "Copy Input", "", "bool", "0", "0..1", "yes", "0", ""},
  };
  EXPECT_EQ(rows, expected);
}

TEST(HostWithFixture, CallsThePluginInHostOrderAndAdvancesTimeByFrame) {
  const std::string folder = scratch_folder();
  // The --param values are given in this order, and "two words" is one argument; the log must show
  // it quoted and whole.
  const ProgramRun run = run_host({"--plugin", FIXTURE_PLUGIN, "--input", image_file(folder, "in.png", 8, 6),
                                   "--output", folder + "/out.png", "--frames", "3", "--fps", "10", "--bpm", "100",
                                   "--phase", "0.25", "--param", "Caption=two words", "--param", "Mode=1"});
  ASSERT_EQ(run.exitCode, 0) << run.err;
  // The order is call 34, then call 18 with the input's size, then the settings in command-line
  // order, then the beat (bpm, phase) once. Each frame follows as a time line and a process line,
  // and calls 19 and 2 close. At --fps 10, frame n gets time n/10: 0, 0.1, 0.2.
  const std::vector<std::string> expected = {"call 34",
                                             "call 18 viewport 8x6",
                                             "set Caption \"two words\"",
                                             "set Mode 1",
                                             "beat 100 0.25",
                                             "time 0",
                                             "process 8x6 hardware 8x6",
                                             "time 0.1",
                                             "process 8x6 hardware 8x6",
                                             "time 0.2",
                                             "process 8x6 hardware 8x6",
                                             "call 19",
                                             "call 2"};
  EXPECT_EQ(plugin_log(run.out), expected);
}

TEST(HostWithFixture, ParameterValuesReachThePluginByKind) {
  const std::string folder = scratch_folder();
  const std::string output = folder + "/out.png";
  const ProgramRun run = run_host({"--plugin", FIXTURE_PLUGIN, "--input", image_file(folder, "in.png", 4, 4),
                                   "--output", output, "--param", "Level=0.6", "--param", "Mode=Gamma", "--param",
                                   "Flag=1", "--param", "Picture=/some where/x.png", "--param", "Two_Words=12.5"});
  ASSERT_EQ(run.exitCode, 0) << run.err;
  const std::vector<std::string> log = plugin_log(run.out);
  for (const char* line :
       {"set Level 0.6", "set Mode 2", "set Flag 1", "set Picture \"/some where/x.png\"", "set Two_Words 12.5"}) {
    // Presence is checked, not order. Mode=Gamma names an element and must arrive as its index 2,
    // and the path with a space must arrive whole.
    EXPECT_NE(std::find(log.begin(), log.end(), line), log.end()) << line;
  }
  // The fixture clears the host framebuffer to (Level, Mode / 2, Flag): what it drew is what came out.
  const Image image = read_png(output);
  ASSERT_EQ(image.width, 4);
  ASSERT_EQ(image.height, 4);
  for (size_t i = 0; i < image.rgba.size(); i += 4) {
    // Each pixel is the clear colour scaled to bytes. Red is Level 0.6 × 255 = 153, green is Mode
    // 2 / 2 = 1 → 255, blue is Flag 1 → 255, and alpha is 255.
    EXPECT_EQ(image.rgba[i + 0], 153);
    EXPECT_EQ(image.rgba[i + 1], 255);
    EXPECT_EQ(image.rgba[i + 2], 255);
    EXPECT_EQ(image.rgba[i + 3], 255);
  }
}

TEST(HostWithFixture, AnImageRoundTripsThroughAPluginThatCopiesItsInput) {
  struct Case {
    const char* what;
    bool withAlpha;
    const char* pad;
  };
  // The first two cases are opaque, without and with padding; the third is translucent and padded.
  // Copy_Input=1 makes the fixture draw its input as output, so the PNG written back can be
  // compared byte by byte.
  for (const Case& c : {Case{"opaque", false, "0"}, Case{"opaque, padded texture", false, "11"},
                        Case{"translucent, padded texture", true, "3"}}) {
    const std::string folder = scratch_folder();
    const Image input = pattern_image(37, 23, c.withAlpha);
    write_png(folder + "/in.png", input);
    const ProgramRun run = run_host({"--plugin", FIXTURE_PLUGIN, "--input", folder + "/in.png", "--output",
                                     folder + "/out.png", "--pad", c.pad, "--param", "Copy_Input=1"});
    ASSERT_EQ(run.exitCode, 0) << c.what << ": " << run.err;
    const Image output = read_png(folder + "/out.png");
    ASSERT_EQ(output.width, input.width) << c.what;
    ASSERT_EQ(output.height, input.height) << c.what;
    // Alpha comes back exactly; colour goes through premultiplication and back, which may move
    // it by one step where alpha is below 1.
    int worst_colour = 0, worst_alpha = 0;
    for (size_t i = 0; i < input.rgba.size(); ++i) {
      // In RGBA every fourth byte (index 3 mod 4) is alpha. The reference selects which maximum
      // the current byte updates.
      int& worst = i % 4 == 3 ? worst_alpha : worst_colour;
      worst = std::max(worst, std::abs(output.rgba[i] - input.rgba[i]));
    }
    // Opaque cases must come back exact. The translucent case must be off by exactly one step
    // somewhere, so a loss larger than one step fails, and so does a result with no loss at all.
    EXPECT_EQ(worst_colour, c.withAlpha ? 1 : 0) << c.what;
    EXPECT_EQ(worst_alpha, 0) << c.what;
  }
}

TEST(HostWithFixture, NotesAValueThePluginChanged) {
  const std::string folder = scratch_folder();
  const ProgramRun run = run_host({"--plugin", FIXTURE_PLUGIN, "--input", image_file(folder, "in.png", 4, 4),
                                   "--output", folder + "/out.png", "--param", "Level=3"});
  ASSERT_EQ(run.exitCode, 0) << run.err;
  // Level's listed range is 0..1, so a request for 3 leaves the plugin holding 1. The run still
  // exits 0, and stderr must be exactly this one note line.
  EXPECT_EQ(run.err, "tarn-host: note: the plugin holds Level = 1 (set to 3)\n");
}

TEST(HostWithFixture, PadEnlargesOnlyTheHardwareSize) {
  const std::string folder = scratch_folder();
  const ProgramRun run = run_host({"--plugin", FIXTURE_PLUGIN, "--input", image_file(folder, "in.png", 8, 6),
                                   "--output", folder + "/out.png", "--pad", "5"});
  ASSERT_EQ(run.exitCode, 0) << run.err;
  // --pad 5 adds 5 to each hardware dimension: 8x6 becomes 13x11, while the size the plugin
  // processes stays 8x6.
  EXPECT_NE(run.out.find("process 8x6 hardware 13x11\n"), std::string::npos) << run.out;
}

TEST(HostWithFixture, FolderFramesComeInNameOrderAndTheViewportFollowsTheirSize) {
  // An output ending in '/' names a folder of numbered frames; input and output are separate
  // scratch folders.
  const std::string input = scratch_folder(), output = scratch_folder() + "/frames/";
  // The files are written out of name order, and notes.txt is not an image; neither may change
  // which frames are read or their order.
  image_file(input, "b.png", 10, 4);
  image_file(input, "a.png", 8, 6);
  image_file(input, "c.png", 8, 6);
  std::ofstream(input + "/notes.txt") << "not a frame";
  const ProgramRun run = run_host({"--plugin", FIXTURE_PLUGIN, "--input", input, "--output", output});
  ASSERT_EQ(run.exitCode, 0) << run.err;
  // The frames are a.png (8x6), b.png (10x4) and c.png (8x6). Call 18 takes the first frame's
  // size, and a resize line comes before each frame whose size differs from the previous one. No
  // --fps is given, and times step by 1/30 s, printed to six significant digits: 0.0333333,
  // 0.0666667.
  const std::vector<std::string> expected = {"call 34",
                                             "call 18 viewport 8x6",
                                             "time 0",
                                             "process 8x6 hardware 8x6",
                                             "resize 10x4",
                                             "time 0.0333333",
                                             "process 10x4 hardware 10x4",
                                             "resize 8x6",
                                             "time 0.0666667",
                                             "process 8x6 hardware 8x6",
                                             "call 19",
                                             "call 2"};
  EXPECT_EQ(plugin_log(run.out), expected);
  const int sizes[][2] = {{8, 6}, {10, 4}, {8, 6}};
  for (int i = 0; i < 3; ++i) {
    // Frames are numbered from 1 in six digits. Building the name from "frame_00000" plus one
    // digit holds only for frames 1 to 9.
    const Image frame = read_png(output + "frame_00000" + std::to_string(i + 1) + ".png");
    EXPECT_EQ(frame.width, sizes[i][0]) << i;
    EXPECT_EQ(frame.height, sizes[i][1]) << i;
  }
}

TEST(HostWithFixture, AFixedSizeKeepsTheViewportWhateverTheInput) {
  const std::string input = scratch_folder();
  image_file(input, "a.png", 8, 6);
  image_file(input, "b.png", 10, 4);
  const std::string output = scratch_folder() + "/last.png";
  const ProgramRun run =
      run_host({"--plugin", FIXTURE_PLUGIN, "--input", input, "--output", output, "--size", "16x12"});
  ASSERT_EQ(run.exitCode, 0) << run.err;
  const std::vector<std::string> log = plugin_log(run.out);
  // With --size 16x12, call 18 gets that size and no resize line appears, although the inputs are
  // 8x6 and 10x4. log[1] relies on call 34 being logged first.
  EXPECT_EQ(log[1], "call 18 viewport 16x12");
  EXPECT_EQ(std::count_if(log.begin(), log.end(), [](const std::string& l) { return l.rfind("resize", 0) == 0; }), 0);
  const Image last = read_png(output);
  // A single .png output holds the last frame, at the fixed size rather than the last input's
  // 10x4.
  EXPECT_EQ(last.width, 16);
  EXPECT_EQ(last.height, 12);
}

}  // namespace
}  // namespace e2e
