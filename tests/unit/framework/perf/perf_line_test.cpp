// The perf.log line, character for character: readers line the columns up and scripts parse them.
#include <gtest/gtest.h>

#include "framework/perf/perf_line.h"

namespace {

std::tm at(int year, int month, int day, int hour, int minute, int second) {
  std::tm t{};
  t.tm_year = year - 1900;
  t.tm_mon = month - 1;
  t.tm_mday = day;
  t.tm_hour = hour;
  t.tm_min = minute;
  t.tm_sec = second;
  return t;
}

struct LineCase {
  const char* name;
  framework::perf::PerfFigures figures;
  const char* expected;
};

TEST(PerfLine, MatchesTheColumnsExactly) {
  const LineCase cases[] = {
      // No GPU time came back: the average is -1.
      {"Tarn Vistara",
       {1920, 1080, 0.75f, 59.94, -1.0, 0.0, 1.234, 4.5},
       "2026-03-07 09:05:01  Tarn Vistara       1920x1080  scale  75%   59.9 fps  gpu  -1.00 ms (max   0.00)  cpu  "
       "1.23 ms (max  4.50)\n"},
      // A full 16-character name leaves no padding; small sizes pad on both sides of the x.
      {"ABCDEFGHIJKLMNOP",
       {640, 360, 1.0f, 120.5, 2.5, 3.25, 10.5, 12.0},
       "2026-03-07 09:05:01  ABCDEFGHIJKLMNOP    640x360   scale 100%  120.5 fps  gpu   2.50 ms (max   3.25)  cpu "
       "10.50 ms (max 12.00)\n"},
      // A stalled window widens its columns instead of cutting the line short.
      {"Tarn Vistara",
       {7680, 4320, 0.5f, 0.2, 1234.5, 98765.432, 4321.0, 123456.789},
       "2026-03-07 09:05:01  Tarn Vistara       7680x4320  scale  50%    0.2 fps  gpu 1234.50 ms (max 98765.43)  cpu "
       "4321.00 ms (max 123456.79)\n"},
  };
  for (const LineCase& c : cases) {
    EXPECT_EQ(framework::perf::format_perf_line(at(2026, 3, 7, 9, 5, 1), c.name, c.figures), c.expected) << c.name;
  }
}

}  // namespace
