// Bad input to tarn-host: one clear line on stderr, a non-zero exit, and a plugin that was
// initialised is still deinitialised.
#include <gtest/gtest.h>
#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <fstream>

#include "tests/support/run_program.h"

namespace e2e {
namespace {

// A PNG's signature and header claiming width x height, with no pixels: all a reader needs to
// refuse a picture too large to decode.
void write_png_header(const std::string& path, uint32_t width, uint32_t height) {
  // The fixed eight-byte PNG signature.
  const unsigned char signature[] = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1a, '\n'};
  std::string bytes(reinterpret_cast<const char*>(signature), sizeof signature);
  // Appends v in big-endian byte order, as PNG stores its numbers: 16000 becomes 00 00 3E 80.
  auto be32 = [&bytes](uint32_t v) {
    for (int shift = 24; shift >= 0; shift -= 8) bytes += static_cast<char>((v >> shift) & 0xFF);
  };
  // The IHDR data is always 13 bytes: width, height and five one-byte fields.
  be32(13);
  bytes += "IHDR";
  be32(width);
  be32(height);
  bytes += std::string("\x08\x06\x00\x00\x00", 5);  // 8-bit RGBA, no interlace
  be32(0);                                          // the header's checksum, which readers skip here
  // Only the header is written; no image data or end chunk follows it.
  std::ofstream(path, std::ios::binary) << bytes;
}

// what names the case in failure messages; message is a piece of text the single error line must
// contain.
struct ErrorCase {
  const char* what;
  std::vector<std::string> args;
  const char* message;
};

TEST(HostErrors, EachBadInputGivesOneLineAndAFailingExit) {
  const std::string folder = scratch_folder();
  const std::string image = folder + "/in.png";
  // A valid 4 by 4 picture for the cases whose fault lies elsewhere.
  write_png(image, pattern_image(4, 4, false));
  std::ofstream(folder + "/broken.png") << "not a png at all";
  std::ofstream(folder + "/notes.dat") << "neither image nor video";
  // Each side of 16000 is under 16384, but 16000 x 16000 is past 8192 x 8192 in all.
  write_png_header(folder + "/huge.png", 16000, 16000);
  // A height of 20000 breaks the side limit even though the area is small.
  write_png_header(folder + "/tall.png", 16, 20000);
  // A video 16400 pixels wide and 16 high: cheap to make, one side past the limit.
  const std::string wide_video = folder + "/wide.mkv";
  // Needs ffmpeg on the path; the lavfi color source makes a tenth of a second of video, stored as
  // PNG frames in Matroska.
  ASSERT_EQ(std::system(
                ("ffmpeg -v error -f lavfi -i color=size=16400x16:duration=0.1 -c:v png '" + wide_video + "'").c_str()),
            0);
  // A second scratch folder that is left empty.
  const std::string empty_folder = scratch_folder();
  // Most cases run the fixture plugin, so that only the option under test is wrong.
  const std::string plugin = FIXTURE_PLUGIN;

  const std::vector<ErrorCase> cases = {
      {"missing library", {"--plugin", folder + "/missing.so", "--info"}, "cannot load plugin: "},
      {"library without plugMain",
       {"--plugin", NO_ENTRY_LIBRARY, "--info"},
       "is not an FFGL plugin: it has no plugMain"},
      {"plugin that fails to instantiate",
       {"--plugin", BROKEN_PLUGIN, "--input", image, "--output", folder + "/o.png"},
       "failed to instantiate"},
      {"unknown parameter",
       {"--plugin", plugin, "--input", image, "--output", folder + "/o.png", "--param", "Nope=1"},
       "unknown parameter 'Nope'"},
      {"text for a range",
       {"--plugin", plugin, "--input", image, "--output", folder + "/o.png", "--param", "Level=high"},
       "range parameter 'Level' needs a number, not 'high'"},
      {"half for a bool",
       {"--plugin", plugin, "--input", image, "--output", folder + "/o.png", "--param", "Flag=0.5"},
       "bool parameter 'Flag' needs 0 or 1"},
      {"unknown option element",
       {"--plugin", plugin, "--input", image, "--output", folder + "/o.png", "--param", "Mode=Delta"},
       "option parameter 'Mode' has no element 'Delta' (elements: Alpha, Beta, Gamma)"},
      {"option index past the end",
       {"--plugin", plugin, "--input", image, "--output", folder + "/o.png", "--param", "Mode=3"},
       "has no element '3'"},
      {"setting without a value",
       {"--plugin", plugin, "--input", image, "--output", folder + "/o.png", "--param", "Level"},
       "--param needs NAME=VALUE"},
      {"missing input",
       {"--plugin", plugin, "--input", folder + "/gone.png", "--output", folder + "/o.png"},
       "no such file or folder"},
      {"corrupt image",
       {"--plugin", plugin, "--input", folder + "/broken.png", "--output", folder + "/o.png"},
       "cannot read image"},
      {"neither image nor video",
       {"--plugin", plugin, "--input", folder + "/notes.dat", "--output", folder + "/o.png"},
       "not an image, image folder or video"},
      // Refused from the header or the probed stream, before anything is decoded.
      {"picture too large",
       {"--plugin", plugin, "--input", folder + "/huge.png", "--output", folder + "/o.png"},
       "is 16000x16000 pixels: pictures and videos up to 16384 pixels on a side and 8192x8192 in all are read"},
      {"picture too tall",
       {"--plugin", plugin, "--input", folder + "/tall.png", "--output", folder + "/o.png"},
       "is 16x20000 pixels"},
      {"video too wide",
       {"--plugin", plugin, "--input", wide_video, "--output", folder + "/o.png"},
       "is 16400x16 pixels"},
      {"folder without images",
       {"--plugin", plugin, "--input", empty_folder, "--output", folder + "/o.png"},
       "no images in folder"},
      {"input without output", {"--plugin", plugin, "--input", image}, "--input needs an --output"},
      {"odd MP4 size",
       {"--plugin", plugin, "--input", image, "--size", "9x8", "--output", folder + "/o.mp4"},
       "even width and height"},
      {"malformed size",
       {"--plugin", plugin, "--input", image, "--size", "12by4", "--output", folder + "/o.png"},
       "--size needs WIDTHxHEIGHT"},
      {"unknown option", {"--plugin", plugin, "--colour", "red"}, "--colour"},
  };
  // Each case is a separate tarn-host run.
  for (const ErrorCase& c : cases) {
    const ProgramRun run = run_host(c.args);
    EXPECT_NE(run.exitCode, 0) << c.what;
    // rfind from position 0 is a prefix test: the error must start with this text.
    EXPECT_EQ(run.err.rfind("tarn-host: error: ", 0), 0u) << c.what << ": " << run.err;
    EXPECT_NE(run.err.find(c.message), std::string::npos) << c.what << ": " << run.err;
    // Exactly one newline in stderr, so one line and nothing else.
    EXPECT_EQ(std::count(run.err.begin(), run.err.end(), '\n'), 1) << c.what << ": " << run.err;
    // Whatever failed after initialisation, the plugin was deinitialised.
    if (run.out.find("call 34\n") != std::string::npos) {
      // call 34 and call 2 are the lines the fixture prints for FF_INITIALISE_V2 and
      // FF_DEINITIALISE, each of which prints its own code.
      EXPECT_NE(run.out.find("call 2\n"), std::string::npos) << c.what;
    }
  }
}

}  // namespace
}  // namespace e2e
