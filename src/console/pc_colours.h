// The sixteen PC text colours, by their numbers in an attribute byte: the
// foreground in bits 0-3, the background above.
#pragma once

#include <array>
#include <cstdint>

namespace console {

enum Colour : std::uint8_t {
  kBlack = 0,
  kBlue = 1,
  kGreen = 2,
  kCyan = 3,
  kRed = 4,
  kMagenta = 5,
  kBrown = 6,
  kLightGrey = 7,
  kDarkGrey = 8,
  kLightBlue = 9,
  kLightGreen = 10,
  kLightCyan = 11,
  kLightRed = 12,
  kLightMagenta = 13,
  kYellow = 14,
  kWhite = 15,
};

// The ANSI colour digit of each of the eight PC colours 0-7 (30 + digit sets
// the foreground, 40 + digit the background): PC order is blue, green, red;
// ANSI's is red, green, blue.
inline constexpr std::array<std::uint8_t, 8> kAnsiDigitOfPcColour = {0, 4, 2, 6, 1, 5, 3, 7};

// The PC colour of each ANSI colour digit 0-7, worked out from the map above.
inline constexpr std::array<std::uint8_t, 8> kPcColourOfAnsiDigit = [] {
  std::array<std::uint8_t, 8> pcColour{};
  for (std::uint8_t pc = 0; pc < 8; ++pc) pcColour[kAnsiDigitOfPcColour[pc]] = pc;
  return pcColour;
}();

}  // namespace console
