// The six-byte real of the data files: byte 0 the exponent biased by 129
// (0 means the value 0), the top bit of byte 5 the sign, the other 39 bits
// the fraction, little-endian. Values are held as double in memory (every
// six-byte real is exactly a double) and rounded to six-byte precision where
// the data files or the number formatting need it.
#pragma once

#include <array>
#include <cstdint>
#include <span>

namespace text {

using RealBytes = std::array<std::uint8_t, 6>;

double RealFromBytes(std::span<const std::uint8_t, 6> bytes);
// Rounds to the nearest six-byte real; too small gives 0, too large the largest.
RealBytes RealToBytes(double value);
// The value rounded to what six bytes can hold.
double RoundToReal(double value);

}  // namespace text
