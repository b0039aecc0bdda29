#include "text/number_text.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <limits>
#include <string>

#include "text/six_byte_real.h"
#include "text/string_text.h"

namespace {

using namespace text;

TEST(LongToText, SignAndZero) {
  EXPECT_EQ(LongToText(-5), "-5");
  EXPECT_EQ(LongToText(0), "0");
  EXPECT_EQ(LongToText(std::numeric_limits<std::int32_t>::min()), "-2147483648");
  EXPECT_EQ(LongToText(2147483647), "2147483647");
}

struct RealTextCase {
  double value;
  int base;
  const char* text;
};

TEST(RealToText, Table) {
  const RealTextCase cases[] = {
      {0, 10, "0"},
      {-3, 10, "0"},
      {0.5, 10, "0"},
      {0.05, 10, "0"},  // far below 1: still one digit 0, never an empty text
      {0.999, 10, "0"},
      {1, 10, "1"},
      {9, 10, "9"},
      {10, 10, "10"},
      {12.7, 10, "12"},
      {99.99, 10, "99"},
      {1000, 10, "1000"},
      {100000, 10, "100000"},
      {2147483647, 10, "2147483647"},
      {4294967296.0, 10, "4294967296"},
      {255, 16, "FF"},
      {5, 2, "101"},
      {std::numeric_limits<double>::quiet_NaN(), 10, "0"},
  };
  for (const RealTextCase& c : cases) EXPECT_EQ(RealToText(c.value, c.base), c.text) << c.value;
}

TEST(RealToText, WholeScoresGiveTheirExactDigits) {
  // Every power of ten and its neighbours up to where six bytes stop holding
  // every whole number, then a spread of values in between.
  for (std::int64_t power = 1; power <= 100'000'000'000LL; power *= 10)
    for (std::int64_t n : {power - 1, power, power + 1})
      ASSERT_EQ(RealToText(static_cast<double>(n), 10), std::to_string(n));
  std::uint64_t state = 7;
  for (int i = 0; i < 100000; ++i) {
    state = state * 6364136223846793005ULL + 1442695040888963407ULL;
    const std::int64_t n = static_cast<std::int64_t>(state >> 24);  // below 2^40
    ASSERT_EQ(RealToText(static_cast<double>(n), 10), std::to_string(n));
  }
}

TEST(RealToText, HugeValuesFromDamagedFilesGiveBoundedDigits) {
  const RealBytes patterns[] = {
      {0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0x7F},
      {0xFF, 0x00, 0x00, 0x00, 0x00, 0x00},
      {0xC0, 0x12, 0x34, 0x56, 0x78, 0x1A},
  };
  for (const RealBytes& bytes : patterns) {
    const double value = RealFromBytes(bytes);
    for (int base : {2, 10, 16}) {
      const std::string text = RealToText(value, base);
      ASSERT_FALSE(text.empty());
      EXPECT_LE(text.size(), kTextCapacity);
      EXPECT_NE(text[0], '0');
      EXPECT_EQ(text.find_first_not_of("0123456789ABCDEF"), std::string::npos) << text;
      // The number of digits is the value's order of magnitude in that base.
      const int digits = static_cast<int>(text.size());
      EXPECT_LE(std::pow(base, digits - 1), value) << text;
      EXPECT_GT(std::pow(base, digits), value) << text;
    }
  }
  EXPECT_EQ(RealToText(std::numeric_limits<double>::infinity(), 10).size(), 39u);
}

struct LongCase {
  const char* text;
  std::int32_t value;
};

TEST(TextToLong, Table) {
  const LongCase cases[] = {
      {"", 0},
      {"-", 0},
      {"$", 0},
      {"  ", 0},
      {"abc", 0},
      {"$1F", 31},
      {"$1f", 31},
      {"-$10", -16},
      {"$FFFFFFFF", -1},
      {"7x", 7},
      {"12 ", 12},
      {"  42", 42},
      {" -3x", -3},
      {"+5", 5},
      {"-17", -17},
      {"1$", 1},
      {"2147483647", 2147483647},
      {"-2147483648", std::numeric_limits<std::int32_t>::min()},
      // Too big: the digit that overflows ends the number, like any other misfit.
      {"2147483648", 214748364},
      {"-2147483649", -214748364},
      {"$100000000", 0x10000000},
      {"007", 7},
  };
  for (const LongCase& c : cases) EXPECT_EQ(TextToLong(c.text), c.value) << '"' << c.text << '"';
}

TEST(AddThousands, GroupsOfThreeFromTheRight) {
  const std::pair<std::string, std::string> cases[] = {
      {"", ""},
      {"12", "12"},
      {"123", "123"},
      {"1234", "1,234"},
      {"100000", "100,000"},
      {"1234567", "1,234,567"},
      {"2147483647", "2,147,483,647"},
  };
  for (const auto& [in, out] : cases) {
    std::string text = in;
    AddThousands(text);
    EXPECT_EQ(text, out);
  }
  std::string full(255, '9');
  AddThousands(full);
  EXPECT_EQ(full.size(), kTextCapacity);
  EXPECT_EQ(full.substr(0, 4), "999,");
}

}  // namespace
