#include "text/six_byte_real.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <limits>

namespace {

using text::RealBytes;
using text::RealFromBytes;
using text::RealToBytes;
using text::RoundToReal;

struct RealCase {
  double value;
  RealBytes bytes;
};

const double kLargest = std::ldexp(2.0 - std::ldexp(1.0, -39), 126);

const RealCase kRealCases[] = {
    {0.0, {0x00, 0x00, 0x00, 0x00, 0x00, 0x00}},
    {1.0, {0x81, 0x00, 0x00, 0x00, 0x00, 0x00}},
    {0.5, {0x80, 0x00, 0x00, 0x00, 0x00, 0x00}},
    {1000.0, {0x8A, 0x00, 0x00, 0x00, 0x00, 0x7A}},
    {301.0, {0x89, 0x00, 0x00, 0x00, 0x80, 0x16}},
    {2147483647.0, {0x9F, 0x00, 0xFE, 0xFF, 0xFF, 0x7F}},
    {-2147483648.0, {0xA0, 0x00, 0x00, 0x00, 0x00, 0x80}},
    {-1.0, {0x81, 0x00, 0x00, 0x00, 0x00, 0x80}},
    {-1000.0, {0x8A, 0x00, 0x00, 0x00, 0x00, 0xFA}},
    {12.75, {0x84, 0x00, 0x00, 0x00, 0x00, 0x4C}},
    {kLargest, {0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0x7F}},
    {-kLargest, {0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF}},
    {std::ldexp(1.0, -128), {0x01, 0x00, 0x00, 0x00, 0x00, 0x00}},
};

TEST(SixByteReal, KnownPatternsBothWays) {
  for (const RealCase& c : kRealCases) {
    EXPECT_EQ(RealFromBytes(c.bytes), c.value) << c.value;
    EXPECT_EQ(RealToBytes(c.value), c.bytes) << c.value;
  }
}

TEST(SixByteReal, EveryThirtyTwoBitScoreConvertsExactly) {
  std::uint32_t state = 12345;
  auto check = [](std::int32_t score) {
    const RealBytes bytes = RealToBytes(score);
    ASSERT_EQ(RealFromBytes(bytes), static_cast<double>(score)) << score;
  };
  check(std::numeric_limits<std::int32_t>::min());
  check(std::numeric_limits<std::int32_t>::max());
  for (std::int32_t score = -70000; score <= 70000; ++score) check(score);
  for (int i = 0; i < 200000; ++i) {
    state = state * 1664525u + 1013904223u;
    check(static_cast<std::int32_t>(state));
  }
}

TEST(SixByteReal, ZeroExponentIsZeroWhateverTheOtherBytes) {
  const RealBytes bytes{0x00, 0x12, 0x34, 0x56, 0x78, 0xFF};
  EXPECT_EQ(RealFromBytes(bytes), 0.0);
  EXPECT_EQ(RealToBytes(-0.0), RealBytes{});
}

TEST(SixByteReal, AnyDamagedPatternDecodesToAFiniteValueThatRoundTrips) {
  std::uint32_t state = 99;
  for (int exponent = 1; exponent <= 255; ++exponent) {
    for (int i = 0; i < 50; ++i) {
      RealBytes bytes{static_cast<std::uint8_t>(exponent)};
      for (int b = 1; b < 6; ++b) {
        state = state * 1664525u + 1013904223u;
        bytes[b] = static_cast<std::uint8_t>(state >> 24);
      }
      const double value = RealFromBytes(bytes);
      ASSERT_TRUE(std::isfinite(value));
      ASSERT_EQ(RealToBytes(value), bytes);
    }
  }
}

struct RoundingCase {
  double in;
  double out;
};

TEST(SixByteReal, RoundsToFortySignificantBits) {
  const RoundingCase cases[] = {
      {1.0 + std::ldexp(1.0, -41), 1.0},                             // below half
      {1.0 + 3 * std::ldexp(1.0, -41), 1.0 + std::ldexp(1.0, -39)},  // above half
      {1.0 + std::ldexp(1.0, -40), 1.0},                             // tie, to even
      {1.0 + 3 * std::ldexp(1.0, -40), 1.0 + std::ldexp(1.0, -38)},  // tie, to even
      {2.0 - std::ldexp(1.0, -42), 2.0},                             // carries out
      {std::ldexp(1.0, -140), 0.0},                                  // too small
      {1e300, kLargest},                                             // too large
      {-1e300, -kLargest},
      {std::numeric_limits<double>::infinity(), kLargest},
      {std::numeric_limits<double>::quiet_NaN(), 0.0},
  };
  for (const RoundingCase& c : cases) EXPECT_EQ(RoundToReal(c.in), c.out) << c.in;
  EXPECT_NE(RoundToReal(0.1), 0.1);
  EXPECT_NEAR(RoundToReal(0.1), 0.1, 1e-12);
}

}  // namespace
