// {TIME} and {DATE} in brand lines.
#include <gtest/gtest.h>

#include <ctime>
#include <string>
#include <vector>

#include "brand/brand_atlas.h"

namespace {

// tm_mon counts from 0 and tm_year from 1900, so 11 and 126 print as 12 and 2026; a field without
// its closing brace stays as written.
TEST(ExpandTimeFields, FillsEveryTimeAndDateField) {
  std::tm local{};
  local.tm_hour = 7;
  local.tm_min = 5;
  local.tm_sec = 9;
  local.tm_mday = 3;
  local.tm_mon = 11;
  local.tm_year = 126;
  std::vector<std::string> lines = {"{TIME} {TIME}", "on {DATE}", "{TIME", "none", ""};
  brand::expand_time_fields(lines, local);
  EXPECT_EQ(lines, (std::vector<std::string>{"07:05:09 07:05:09", "on 03/12/2026", "{TIME", "none", ""}));

  std::vector<std::string> unknown = {"{DATE} {TIME}"};
  // A zeroed tm has day 0, month index 0 and year offset 0, which print as 00, 01 and 1900.
  brand::expand_time_fields(unknown, std::tm{});  // what an unavailable local time gives
  EXPECT_EQ(unknown[0], "00/01/1900 00:00:00");
}

}  // namespace
