#include "text/string_text.h"

#include <gtest/gtest.h>

#include <string>

namespace {

using namespace text;

TEST(PadLeft, Widths) {
  EXPECT_EQ(PadLeft("42", 5), "   42");
  EXPECT_EQ(PadLeft("42", 2), "42");
  EXPECT_EQ(PadLeft("42", 1), "42");
  EXPECT_EQ(PadLeft("42", -3), "42");
  EXPECT_EQ(PadLeft("", 0), "");
  const std::string wide = PadLeft("x", 300);
  EXPECT_EQ(wide.size(), kTextCapacity);
  EXPECT_EQ(wide.find_first_not_of(' '), std::string::npos);  // the cut takes the end
}

TEST(UpperText, OnlyPlainLetters) {
  EXPECT_EQ(UpperText("abz AZ 09 `{\x81\x82"), "ABZ AZ 09 `{\x81\x82");
}

TEST(RepeatText, CountsAndCut) {
  EXPECT_EQ(RepeatText("ab", 3), "ababab");
  EXPECT_EQ(RepeatText("ab", 0), "");
  EXPECT_EQ(RepeatText("ab", -2), "");
  EXPECT_EQ(RepeatText("", 1000), "");
  EXPECT_EQ(RepeatText("ab", 200).size(), kTextCapacity);
  EXPECT_EQ(RepeatText("-", 32767), std::string(255, '-'));
}

TEST(TwoDigits, Lengths) {
  EXPECT_EQ(TwoDigits("1996"), "96");
  EXPECT_EQ(TwoDigits("7"), "07");
  EXPECT_EQ(TwoDigits("12"), "12");
  EXPECT_EQ(TwoDigits(""), "");
}

}  // namespace
