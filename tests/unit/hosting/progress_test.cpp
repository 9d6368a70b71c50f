/*
 * Checks the render progress report. progress_text formats the count, rate and time left, and
 * start_progress, show_progress and end_progress write it either redrawn in place for a terminal
 * or as separate log lines. Output goes to a temporary file that the tests read back.
 * shown_on_terminal replays carriage returns to get what a terminal would display, and
 * logged_lines splits log output at newlines.
 */
#include "hosting/progress.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace hosting {
namespace {

constexpr int64_t kSecond = 1000000000;

TEST(Progress, TextGivesCountRateAndTimeLeft) {
  struct Case {
    int done, total;
    double seconds;
    const char* text;
  } cases[] = {
      {12, 300, 4.8, "12/300 frames (4%), 2.5 fps, 1 min 55 s left"},
      {1, 100000, 1.0, "1/100000 frames (0%), 1.0 fps, 27 h 46 min left"},
      {299, 300, 299.0, "299/300 frames (99%), 1.0 fps, 1 s left"},
      {300, 300, 120.0, "300/300 frames (100%), 2.5 fps"},
      {5, -1, 2.0, "5 frames, 2.5 fps"},
      {3, 300, 0.0, "3/300 frames (1%), 0.0 fps"},
  };
  // 12 frames in 4.8 s is 2.5 fps, and the 288 frames left take 115.2 s, shown as 1 min 55 s.
  // 299/300 shows 99%, so the percentage is cut down, not rounded.
  for (const Case& c : cases) EXPECT_EQ(progress_text(c.done, c.total, c.seconds), c.text);
}

std::string read_back(FILE* file) {
  // ftell gives the current position, which after writing is the number of bytes written, and that
  // is used as the size to read.
  std::string text(static_cast<size_t>(std::ftell(file)), '\0');
  std::rewind(file);
  // Trimmed to the count fread actually returns.
  text.resize(std::fread(text.data(), 1, text.size(), file));
  return text;
}

// What a terminal shows of one line: each carriage return starts overwriting from the left.
std::string shown_on_terminal(const std::string& line) {
  // Trailing spaces are dropped at the end, so blanks written to cover a longer earlier line do
  // not count in comparisons.
  std::string shown;
  size_t column = 0;
  for (const char c : line) {
    if (c == '\r') {
      column = 0;
    } else {
      // Inside text already shown, the character overwrites. Past its end, it extends the line.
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

TEST(Progress, InPlaceALongerLineIsCoveredAndTheLastIsWiped) {
  FILE* out = std::tmpfile();
  ASSERT_NE(out, nullptr);
  Progress progress = start_progress(out, 5.0, 1000, 0);
  progress.inPlace = true;
  // 900 frames in 3 s gives 300.0 fps, a longer line than the next one's 9.9 fps, so the second
  // draw has extra characters to cover.
  show_progress(progress, 900, 3 * kSecond);    // a fast start: a long rate
  show_progress(progress, 990, 100 * kSecond);  // then a shorter line
  const std::string drawn = read_back(out);
  EXPECT_EQ(shown_on_terminal(drawn), "tarn-host: 990/1000 frames (99%), 9.9 fps, 1 s left");
  // In place, the line is never ended, only overwritten.
  EXPECT_EQ(drawn.find('\n'), std::string::npos);

  // C streams need a positioning call between reading and writing the same file. Seeking to the
  // end also makes end_progress write after what was drawn.
  std::fseek(out, 0, SEEK_END);
  end_progress(progress);
  // After end_progress, the terminal line shows nothing.
  EXPECT_EQ(shown_on_terminal(read_back(out)), "");
  std::fclose(out);
}

// The lines a log receives from a render whose frames end at the given seconds.
std::vector<std::string> logged_lines(double interval, int total, const std::vector<double>& frame_ends) {
  FILE* out = std::tmpfile();
  Progress progress = start_progress(out, interval, total, 0);
  for (size_t i = 0; i < frame_ends.size(); ++i) {
    show_progress(progress, static_cast<int>(i) + 1, static_cast<int64_t>(frame_ends[i] * kSecond));
  }
  end_progress(progress);
  std::string text = read_back(out);
  std::fclose(out);
  std::vector<std::string> lines;
  // Only text ended by a newline counts as a line; anything after the last newline is dropped.
  for (size_t start = 0, end; (end = text.find('\n', start)) != std::string::npos; start = end + 1) {
    lines.push_back(text.substr(start, end - start));
  }
  return lines;
}

std::vector<double> evenly(int frames, double first, double each) {
  std::vector<double> ends;
  for (int i = 0; i < frames; ++i) ends.push_back(first + i * each);
  return ends;
}

// Whether a render says anything depends on how long it runs, never on how many frames it has.
TEST(Progress, ALogHearsOfEveryRenderLongerThanTheQuietStartAndOfNoShorterOne) {
  struct Case {
    const char* what;
    double interval;
    int total;
    std::vector<double> frameEnds;
    std::vector<std::string> lines;
  } cases[] = {
      {"few slow frames",
       5.0,
       6,
       evenly(6, 1.0, 1.0),
       {"tarn-host: 2/6 frames (33%), 1.0 fps, 4 s left",
        "tarn-host: 6 frames, about 6 s (1.00 s per frame after the first)"}},
      {"many fast frames", 5.0, 1000, evenly(1000, 0.1, 0.0018), {}},
      {"a slow first frame, then fast ones",
       5.0,
       40,
       evenly(40, 2.5, 0.01),
       {"tarn-host: 1/40 frames (2%), 0.4 fps, 1 min 38 s left",
        "tarn-host: 40 frames, about 3 s (0.01 s per frame after the first)"}},
      {"lines at the interval after the first",
       5.0,
       100,
       evenly(12, 0.5, 1.0),
       {"tarn-host: 100 frames, about 1 min 40 s (1.00 s per frame after the first)",
        "tarn-host: 3/100 frames (3%), 1.2 fps, 1 min 21 s left",
        "tarn-host: 8/100 frames (8%), 1.1 fps, 1 min 26 s left"}},
      {"an interval of 0: every frame from the first",
       0.0,
       3,
       {0.1, 0.2, 0.3},
       {"tarn-host: 1/3 frames (33%), 10.0 fps, 0 s left", "tarn-host: 2/3 frames (66%), 10.0 fps, 0 s left",
        "tarn-host: 3/3 frames (100%), 10.0 fps"}},
      {"no total: no estimate", 5.0, -1, evenly(3, 1.0, 1.0), {"tarn-host: 2 frames, 1.0 fps"}},
  };
  // In "many fast frames" the last frame ends at 0.1 + 999 × 0.0018 = 1.8982 s, inside the 5 s
  // quiet start, so nothing is logged. In "a slow first frame", 39 frames left at 0.4 fps take
  // 97.5 s, shown as 1 min 38 s.
  for (const Case& c : cases) EXPECT_EQ(logged_lines(c.interval, c.total, c.frameEnds), c.lines) << c.what;
}

TEST(Progress, OnATerminalTheEstimateIsAWholeLineAboveTheRedrawnOne) {
  FILE* out = std::tmpfile();
  ASSERT_NE(out, nullptr);
  Progress progress = start_progress(out, 5.0, 10, 0);
  progress.inPlace = true;
  for (int done = 1; done <= 4; ++done) show_progress(progress, done, done * kSecond);
  const std::string drawn = read_back(out);
  const size_t newline = drawn.find('\n');
  ASSERT_NE(newline, std::string::npos) << drawn;
  // The estimate line ends in a newline and stays; only what follows it is redrawn.
  EXPECT_EQ(shown_on_terminal(drawn.substr(0, newline)),
            "tarn-host: 10 frames, about 10 s (1.00 s per frame after the first)");
  EXPECT_EQ(shown_on_terminal(drawn.substr(newline + 1)), "tarn-host: 4/10 frames (40%), 1.0 fps, 6 s left");
  std::fclose(out);
}

}  // namespace
}  // namespace hosting
