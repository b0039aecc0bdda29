#include "text/six_byte_real.h"

#include <cmath>

namespace text {

namespace {

constexpr int kBias = 129;
constexpr int kFractionBits = 39;
constexpr std::uint64_t kHiddenBit = std::uint64_t{1} << kFractionBits;
constexpr std::uint64_t kFractionMask = kHiddenBit - 1;

RealBytes Encode(bool negative, int exponent, std::uint64_t fraction) {
  RealBytes bytes{};
  bytes[0] = static_cast<std::uint8_t>(exponent);
  for (int i = 1; i <= 4; ++i) bytes[i] = static_cast<std::uint8_t>(fraction >> (8 * (i - 1)));
  bytes[5] = static_cast<std::uint8_t>((fraction >> 32) & 0x7F);
  if (negative) bytes[5] |= 0x80;
  return bytes;
}

}  // namespace

double RealFromBytes(std::span<const std::uint8_t, 6> bytes) {
  const int exponent = bytes[0];
  if (exponent == 0) return 0.0;
  std::uint64_t fraction = static_cast<std::uint64_t>(bytes[5] & 0x7F) << 32;
  for (int i = 4; i >= 1; --i) fraction |= static_cast<std::uint64_t>(bytes[i]) << (8 * (i - 1));
  // 40 significant bits and an exponent within +-128 always fit a double exactly.
  const double magnitude =
      std::ldexp(static_cast<double>(kHiddenBit | fraction), exponent - kBias - kFractionBits);
  return (bytes[5] & 0x80) ? -magnitude : magnitude;
}

RealBytes RealToBytes(double value) {
  if (std::isnan(value) || value == 0.0) return RealBytes{};
  const bool negative = std::signbit(value);
  if (std::isinf(value)) return Encode(negative, 255, kFractionMask);
  int binaryExponent = 0;
  const double mantissa = std::frexp(std::fabs(value), &binaryExponent);  // [0.5, 1)
  // Round to 40 significant bits, ties to even.
  auto significand = static_cast<std::uint64_t>(std::nearbyint(std::ldexp(mantissa, 40)));
  if (significand == (std::uint64_t{1} << 40)) {
    significand >>= 1;
    ++binaryExponent;
  }
  const int exponent = binaryExponent - 1 + kBias;
  if (exponent < 1) return RealBytes{};
  if (exponent > 255) return Encode(negative, 255, kFractionMask);
  return Encode(negative, exponent, significand & kFractionMask);
}

double RoundToReal(double value) {
  return RealFromBytes(RealToBytes(value));
}

}  // namespace text
