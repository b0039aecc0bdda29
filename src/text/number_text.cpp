#include "text/number_text.h"

#include <cmath>
#include <cstddef>
#include <utility>

#include "text/six_byte_real.h"
#include "text/string_text.h"
#include "text/text_rules.h"

namespace text {

namespace {

constexpr std::string_view kDigitCharacters = "0123456789ABCDEF";

// Six-byte precision (40 significant bits) without the six-byte range, so
// that a power of the base just above the largest six-byte real (met while
// formatting a huge value read from a damaged file) stays what it is.
double RoundToPrecision(double x) {
  if (x == 0.0 || !std::isfinite(x)) return x;
  int exponent = 0;
  const double mantissa = std::frexp(x, &exponent);
  return std::ldexp(std::nearbyint(std::ldexp(mantissa, 40)), exponent - 40);
}

}  // namespace

std::string LongToText(std::int32_t n) {
  return std::to_string(n);
}

std::string RealToText(double value, int base) {
  if (base < 2 || base > 16) base = 10;
  double v = RoundToReal(value);
  // Values below 1 (and NaN) have no whole digits to show.
  if (!(v >= 1.0)) return "0";
  const double lnBase = std::log(static_cast<double>(base));
  int k = static_cast<int>(std::trunc(RoundToPrecision(std::log(v) / lnBase)));
  // The power is taken directly, so that every power of the base that six
  // bytes can hold is exact; then the estimate of k is corrected, so that
  // the first digit is never 0 nor a digit beyond the base.
  auto power = [base](int exponent) {
    return RoundToPrecision(std::pow(static_cast<double>(base), exponent));
  };
  double p = power(k);
  while (k > 0 && v < p) p = power(--k);
  while (v / p >= base) p = power(++k);

  std::string digits;
  while (p > 0.999) {
    double d = std::trunc(v / p);
    if (d < 0) d = 0;
    if (d > base - 1) d = base - 1;
    digits += kDigitCharacters[static_cast<std::size_t>(d)];
    v = RoundToPrecision(v - d * p);
    if (v < 0) v = 0;
    p = RoundToPrecision(p / base);
  }
  return digits;
}

std::int32_t TextToLong(std::string_view text) {
  const text::WholeNumber first = text::ConvertWholeNumber(text);
  if (first.failedAt == 0) return first.value;
  const std::string_view leading = text.substr(0, first.failedAt - 1);
  if (leading.empty()) return 0;
  return text::ParseWholeNumber(leading).value_or(0);
}

void AddThousands(std::string& text) {
  for (auto i = static_cast<std::ptrdiff_t>(text.size()) - 2; i > 1; i -= 3)
    text.insert(static_cast<std::size_t>(i - 1), 1, ',');
  text = CutText(std::move(text));
}

}  // namespace text
