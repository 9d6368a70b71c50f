#include "platform/rounding.h"

#include <gtest/gtest.h>

namespace {

TEST(Rnd, HalvesGoAwayFromZero) {
  EXPECT_EQ(platform::rnd(2.5), 3);
  EXPECT_EQ(platform::rnd(-2.5), -3);
  EXPECT_EQ(platform::rnd(2.49), 2);
  EXPECT_EQ(platform::rnd(12.5f), 13);  // a float label number, exact as a double
}

}  // namespace
