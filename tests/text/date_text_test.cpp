#include "text/date_text.h"

#include <gtest/gtest.h>

#include "support/fakes.h"

namespace {

using namespace text;

TEST(DateText, FromTheClock) {
  testing_support::FakeClock clock;
  clock.SetNow({1996, 10, 5, 12, 0, 0});
  EXPECT_EQ(DateText(clock), "10/05/96");
  EXPECT_EQ(MonthName(clock), "Oct");
  clock.SetNow({2000, 1, 31, 23, 59, 59});
  EXPECT_EQ(DateText(clock), "01/31/00");
  clock.Advance(1000);  // midnight passes
  EXPECT_EQ(DateText(clock), "02/01/00");
  EXPECT_EQ(MonthName(clock), "Feb");
  const char* names[] = {"Jan", "Feb", "Mar", "Apr", "May", "Jun",
                         "Jul", "Aug", "Sep", "Oct", "Nov", "Dec"};
  for (int month = 1; month <= 12; ++month) {
    clock.SetNow({2024, month, 9, 8, 0, 0});
    EXPECT_EQ(MonthName(clock), names[month - 1]);
  }
}

}  // namespace
