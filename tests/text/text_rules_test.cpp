#include "text/text_rules.h"

#include <gtest/gtest.h>

#include <limits>
#include <optional>

namespace {

struct WholeCase {
  const char* text;
  std::optional<std::int32_t> value;
};

TEST(ParseWholeNumber, TheWholeTextOrNothing) {
  const WholeCase cases[] = {
      {"19200", 19200},
      {"  5", 5},  // leading blanks are skipped
      {"+7", 7},
      {"-1", -1},
      {"$1F", 31},
      {"$FFFFFFFF", -1},  // hexadecimal may use all 32 bits
      {"2147483647", std::numeric_limits<std::int32_t>::max()},
      {"-2147483648", std::numeric_limits<std::int32_t>::min()},
      {"2147483648", std::nullopt},  // decimal stays in the signed range
      {"$100000000", std::nullopt},
      {"5 ", std::nullopt},
      {"5x", std::nullopt},
      {"", std::nullopt},
      {"-", std::nullopt},
      {"$", std::nullopt},
      {"1.5", std::nullopt},
  };
  for (const WholeCase& c : cases) EXPECT_EQ(text::ParseWholeNumber(c.text), c.value) << c.text;
}

TEST(UpperAscii, OnlyAToZ) {
  EXPECT_EQ(text::UpperAscii("gap Door32 z{"), "GAP DOOR32 Z{");
  // CP437 letters (here a-umlaut, 84h) stay as they are.
  EXPECT_EQ(text::UpperAscii("j\x84rg"), "J\x84RG");
}

}  // namespace
