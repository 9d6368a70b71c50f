// Progress of a render on stderr: redrawn in place on a terminal, whole lines into a log, nothing
// with --quiet; the closing line on stdout is never touched.
#include <gtest/gtest.h>

#include <algorithm>
#include <regex>

#include "tests/support/run_program.h"

namespace e2e {
namespace {

// A progress line is done/total frames, a percentage and fps, with an optional time-left part. The
// closing line on stdout gives the frame count and path; the estimate line gives the total and the
// seconds per frame after the first.
const std::regex kProgressLine(R"(tarn-host: (\d+)/(\d+) frames \(\d+%\), [0-9.]+ fps(, .+ left)?)");
const std::regex kClosingLine(R"(tarn-host: rendered (\d+) frames to \S+ in [0-9.]+ s)");
const std::regex kEstimateLine(R"(tarn-host: (\d+) frames, about .+ \([0-9.]+ s per frame after the first\))");

std::string still_image(const std::string& folder) {
  write_png(folder + "/in.png", pattern_image(8, 6, false));
  return folder + "/in.png";
}

// What a terminal shows of one line: each carriage return starts overwriting from the left.
std::string shown_on_terminal(const std::string& line) {
  std::string shown;
  size_t column = 0;
  for (const char c : line) {
    if (c == '\r') {
      column = 0;
    } else {
      // After a carriage return, characters overwrite earlier ones in place until the line grows
      // past its previous length. Trailing spaces are trimmed because spaces written over longer
      // text show nothing.
      if (column < shown.size())
        shown[column] = c;
      else
        shown.push_back(c);
      ++column;
    }
  }
  while (!shown.empty() && shown.back() == ' ') shown.pop_back();
  return shown;
}

size_t count_of(const std::string& text, const std::string& part) {
  size_t count = 0;
  // Searching again from at + 1 counts overlapping occurrences too; an empty part is not expected.
  for (size_t at = text.find(part); at != std::string::npos; at = text.find(part, at + 1)) ++count;
  return count;
}

// Frames of at least 0.7 s each: five of them outlast the quiet start of progress.
TEST(HostProgress, OnATerminalOneLineIsRedrawnThenWipedForTheClosingLine) {
  const std::string folder = scratch_folder();
  // This is a shell command with each path single-quoted and FIXTURE_PROCESS_MS=700 set for the
  // host. The output path's quote is left open, and the loop closes it with either ".png'" or
  // "-quiet.png' --quiet".
  const std::string command = std::string("FIXTURE_PROCESS_MS=700 '") + TARN_HOST + "' --plugin '" + FIXTURE_PLUGIN +
                              "' --input '" + still_image(folder) + "' --frames 5 --output '" + folder + "/out";
  for (const bool quiet : {false, true}) {
    SCOPED_TRACE(quiet ? "--quiet" : "default");
    const ProgramRun run =
        run_program({"script", "-qec", command + (quiet ? "-quiet.png' --quiet" : ".png'"), "/dev/null"});
    ASSERT_EQ(run.exitCode, 0) << run.out << run.err;
    const size_t closing = run.out.find("tarn-host: rendered");
    ASSERT_NE(closing, std::string::npos) << run.out;
    const std::string before = run.out.substr(0, closing);
    if (quiet) {
      EXPECT_EQ(count_of(before, "tarn-host:"), 0u) << before;
    } else {
      // At least two progress updates and exactly one estimate appear before the closing line.
      // Every "tarn-host: " there follows a carriage return, so updates overwrite one line instead
      // of scrolling.
      EXPECT_GE(count_of(before, "/5 frames"), 2u) << before;
      EXPECT_EQ(count_of(before, "5 frames, about "), 1u) << before;
      EXPECT_EQ(count_of(before, "\rtarn-host: "), count_of(before, "tarn-host: "))
          << "every update starts with a carriage return";
    }
    // This takes the whole line holding the closing text. Once carriage returns are replayed it
    // must match the closing pattern exactly, so leftover progress text fails.
    const size_t line_start = run.out.rfind('\n', closing) + 1;
    const std::string line = run.out.substr(line_start, run.out.find('\n', closing) - line_start);
    EXPECT_TRUE(std::regex_match(shown_on_terminal(line), kClosingLine)) << "[" << shown_on_terminal(line) << "]";
  }
}

TEST(HostProgress, IntoALogWholeLinesComeAtTheInterval) {
  const std::string folder = scratch_folder();
  // Each case replaces the picture the one before rendered.
  const std::vector<std::string> render = {"--plugin", FIXTURE_PLUGIN,      "--input", still_image(folder),
                                           "--output", folder + "/out.png", "-y"};
  struct Case {
    const char* what;
    std::vector<std::string> args;
    int frames;
    int progressLines;
  };
  // --progress-every 0 gives a line after each frame, and 3600 s gives none in a fast 12-frame
  // render. --quiet gives none, and three frames give three lines.
  const Case cases[] = {
      {"a line after every frame", {"--frames", "12", "--progress-every", "0"}, 12, 12},
      {"an interval longer than the render", {"--frames", "12", "--progress-every", "3600"}, 12, 0},
      {"quiet", {"--frames", "12", "--progress-every", "0", "--quiet"}, 12, 0},
      {"few frames", {"--frames", "3", "--progress-every", "0"}, 3, 3},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    std::vector<std::string> args = render;
    args.insert(args.end(), c.args.begin(), c.args.end());
    const ProgramRun run = run_host(args);
    ASSERT_EQ(run.exitCode, 0) << run.err;
    std::vector<std::string> lines;
    for (const std::string& line : split(run.err, '\n')) {
      // A slow machine may take long enough for the estimate; it is checked below.
      if (!line.empty() && !std::regex_match(line, kEstimateLine)) lines.push_back(line);
    }
    // When stderr is not a terminal, output comes as whole newline-ended lines, with no in-place
    // redraw.
    ASSERT_TRUE(run.err.empty() || run.err.back() == '\n') << run.err;
    ASSERT_EQ(static_cast<int>(lines.size()), c.progressLines) << run.err;
    for (size_t i = 0; i < lines.size(); ++i) {
      std::smatch match;
      ASSERT_TRUE(std::regex_match(lines[i], match, kProgressLine)) << lines[i];
      // Line i must report frame i + 1 of the case's total, so no frame is skipped or repeated.
      EXPECT_EQ(match[1], std::to_string(i + 1));
      EXPECT_EQ(match[2], std::to_string(c.frames));
    }
    std::smatch closing;
    const std::vector<std::string> out = split(run.out, '\n');
    // The closing line on stdout is required in every case, --quiet included, and its count must
    // equal the frames rendered.
    const auto line = std::find_if(out.begin(), out.end(),
                                   [&](const std::string& l) { return std::regex_match(l, closing, kClosingLine); });
    ASSERT_NE(line, out.end()) << run.out;
    EXPECT_EQ(closing[1], std::to_string(c.frames));
  }
}

// Time, not the number of frames, decides: a render of three slow frames says how long it will take.
TEST(HostProgress, ARenderOfFewSlowFramesGivesItsEstimateAndProgress) {
  const std::string folder = scratch_folder();
  // FIXTURE_PROCESS_MS=800 makes each of the four frames take at least 0.8 s. The estimate must
  // name 4 frames, and at least one progress line must appear besides it.
  const ProgramRun run = run_host(
      {"--plugin", FIXTURE_PLUGIN, "--input", still_image(folder), "--output", folder + "/out.png", "--frames", "4"},
      {"FIXTURE_PROCESS_MS=800"});
  ASSERT_EQ(run.exitCode, 0) << run.err;
  const std::vector<std::string> lines = split(run.err, '\n');
  ASSERT_GE(lines.size(), 3u) << run.err;
  std::smatch estimate;
  const auto estimate_line = std::find_if(lines.begin(), lines.end(), [&](const std::string& line) {
    return std::regex_match(line, estimate, kEstimateLine);
  });
  ASSERT_NE(estimate_line, lines.end()) << run.err;
  EXPECT_EQ(estimate[1], "4");
  EXPECT_TRUE(std::any_of(lines.begin(), lines.end(), [](const std::string& line) {
    return std::regex_match(line, kProgressLine);
  })) << run.err;
}

TEST(HostProgress, QuietStillReportsErrors) {
  const std::string folder = scratch_folder();
  const ProgramRun run = run_host({"--plugin", FIXTURE_PLUGIN, "--input", folder + "/gone.png", "--output",
                                   folder + "/out.png", "--frames", "50", "--quiet"});
  // The input does not exist. Even with 50 frames asked for and --quiet, stderr holds exactly one
  // line, the error, and the exit code is 1.
  EXPECT_EQ(run.exitCode, 1);
  EXPECT_EQ(run.err.rfind("tarn-host: error: ", 0), 0u) << run.err;
  EXPECT_EQ(count_of(run.err, "\n"), 1u) << run.err;
}

}  // namespace
}  // namespace e2e
