#include "hosting/progress.h"

#include <gtest/gtest.h>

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
  for (const Case& c : cases) EXPECT_EQ(progress_text(c.done, c.total, c.seconds), c.text);
}

std::string read_back(FILE* file) {
  std::string text(static_cast<size_t>(std::ftell(file)), '\0');
  std::rewind(file);
  text.resize(std::fread(text.data(), 1, text.size(), file));
  return text;
}

// What a terminal shows of one line: each carriage return starts overwriting from the left.
std::string shown_on_terminal(const std::string& line) {
  std::string shown;
  size_t column = 0;
  for (const char c : line) {
    if (c == '\r') {
      column = 0;
    } else {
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
  show_progress(progress, 1, 1000);             // a fast start: a long rate
  show_progress(progress, 990, 100 * kSecond);  // then a shorter line
  const std::string drawn = read_back(out);
  EXPECT_EQ(shown_on_terminal(drawn), "tarn-host: 990/1000 frames (99%), 9.9 fps, 1 s left");
  EXPECT_EQ(drawn.find('\n'), std::string::npos);

  std::fseek(out, 0, SEEK_END);
  end_progress(progress);
  EXPECT_EQ(shown_on_terminal(read_back(out)), "");
  std::fclose(out);
}

}  // namespace
}  // namespace hosting
