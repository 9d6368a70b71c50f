// Local time of wall-clock seconds, including ones the system cannot convert.
#include <gtest/gtest.h>

#include <limits>

#include "platform/platform.h"

namespace {

bool all_zero(const std::tm& t) {
  return t.tm_sec == 0 && t.tm_min == 0 && t.tm_hour == 0 && t.tm_mday == 0 && t.tm_mon == 0 && t.tm_year == 0 &&
         t.tm_wday == 0 && t.tm_yday == 0 && t.tm_isdst == 0;
}

TEST(LocalTime, AnOrdinaryDayConverts) {
  const std::tm t = platform::local_time(86400 * 365 * 30);  // 24 December 1999, in any zone
  EXPECT_EQ(t.tm_year, 99);
  EXPECT_GE(t.tm_mday, 1);
}

TEST(LocalTime, SecondsTheSystemCannotConvertGiveZeroFields) {
  for (std::time_t seconds : {std::numeric_limits<std::time_t>::max(), std::numeric_limits<std::time_t>::min()}) {
    EXPECT_TRUE(all_zero(platform::local_time(seconds))) << seconds;
  }
}

}  // namespace
