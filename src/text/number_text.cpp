#include "text/number_text.h"

#include <cerrno>
#include <cmath>
#include <cstdlib>

#include "platform/files.h"
#include "platform/program_end.h"
#include "text/six_byte_real.h"

namespace text {

namespace {

constexpr std::string_view kDigitCharacters = "0123456789ABCDEF";

int DigitValue(char c, int base) {
  int value = -1;
  if (c >= '0' && c <= '9') value = c - '0';
  if (c >= 'A' && c <= 'F') value = c - 'A' + 10;
  if (c >= 'a' && c <= 'f') value = c - 'a' + 10;
  return value < base ? value : -1;
}

// One conversion of the whole text: the value, or the 1-based position of
// the first character that does not fit (0 when everything fitted).
struct Conversion {
  std::int32_t value = 0;
  std::size_t failedAt = 0;
};

Conversion ConvertWhole(std::string_view text) {
  std::size_t i = 0;
  while (i < text.size() && text[i] == ' ') ++i;
  bool negative = false;
  if (i < text.size() && (text[i] == '+' || text[i] == '-')) negative = text[i++] == '-';
  int base = 10;
  if (i < text.size() && text[i] == '$') {
    base = 16;
    ++i;
  }
  // Decimal numbers are limited to the signed range; hexadecimal ones to 32
  // bits, read as a two's-complement pattern ($FFFFFFFF is -1).
  const std::uint64_t limit =
      base == 16 ? 0xFFFFFFFFull : (negative ? 0x80000000ull : 0x7FFFFFFFull);
  std::uint64_t magnitude = 0;
  bool anyDigit = false;
  for (; i < text.size(); ++i) {
    const int digit = DigitValue(text[i], base);
    if (digit < 0) return {0, i + 1};
    magnitude = magnitude * static_cast<unsigned>(base) + static_cast<unsigned>(digit);
    if (magnitude > limit) return {0, i + 1};
    anyDigit = true;
  }
  if (!anyDigit) return {0, text.size() + 1};
  auto bits = static_cast<std::uint32_t>(magnitude);
  if (negative) bits = ~bits + 1u;
  return {static_cast<std::int32_t>(bits), 0};
}

// Six-byte precision (40 significant bits) without the six-byte range, so
// that a power of the base just above the largest six-byte real (met while
// formatting a huge value read from a damaged file) stays what it is.
double RoundToPrecision(double x) {
  if (x == 0.0 || !std::isfinite(x)) return x;
  int exponent = 0;
  const double mantissa = std::frexp(x, &exponent);
  return std::ldexp(std::nearbyint(std::ldexp(mantissa, 40)), exponent - 40);
}

bool IsWildcardFree(std::string_view name) {
  return name.find_first_of("*?") == name.npos;
}

}  // namespace

const char* const kMonthNames[12] = {"Jan", "Feb", "Mar", "Apr", "May", "Jun",
                                     "Jul", "Aug", "Sep", "Oct", "Nov", "Dec"};

std::string CutText(std::string text) {
  if (text.size() > kTextCapacity) text.resize(kTextCapacity);
  return text;
}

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
  Conversion first = ConvertWhole(text);
  if (first.failedAt == 0) return first.value;
  const std::string_view leading = text.substr(0, first.failedAt - 1);
  if (leading.empty()) return 0;
  const Conversion second = ConvertWhole(leading);
  return second.failedAt == 0 ? second.value : 0;
}

std::string PadLeft(std::string_view text, int width) {
  std::string result;
  if (width > 0 && text.size() < static_cast<std::size_t>(width))
    result.assign(static_cast<std::size_t>(width) - text.size(), ' ');
  result += text;
  return CutText(std::move(result));
}

void AddThousands(std::string& text) {
  for (auto i = static_cast<std::ptrdiff_t>(text.size()) - 2; i > 1; i -= 3)
    text.insert(static_cast<std::size_t>(i - 1), 1, ',');
  text = CutText(std::move(text));
}

std::string UpperText(std::string_view text) {
  std::string result(text);
  for (char& c : result)
    if (c >= 'a' && c <= 'z') c = static_cast<char>(c - 'a' + 'A');
  return CutText(std::move(result));
}

std::string RepeatText(std::string_view text, int count) {
  std::string result;
  for (int i = 0; i < count && !text.empty() && result.size() < kTextCapacity; ++i) result += text;
  return CutText(std::move(result));
}

std::string TwoDigits(std::string_view text) {
  if (text.size() > 2) return std::string(text.substr(text.size() - 2));
  if (text.size() == 1) return "0" + std::string(text);
  return std::string(text);
}

std::string DateText(platform::Clock& clock) {
  const platform::CivilTime now = clock.Now();
  return TwoDigits(LongToText(now.month)) + "/" + TwoDigits(LongToText(now.day)) + "/" +
         TwoDigits(LongToText(now.year));
}

std::string MonthName(platform::Clock& clock) {
  const std::int32_t month = TextToLong(DateText(clock).substr(0, 2));
  if (month < 1 || month > 12) return "";
  return kMonthNames[month - 1];
}

bool FileExists(std::string_view nameOrPattern) {
  if (nameOrPattern.empty()) return false;
  return platform::FileExists(nameOrPattern);
}

bool DirExists(std::string_view path) {
  if (path.empty()) return false;
  return platform::DirExists(path);
}

void DeleteIfExists(std::string_view name) {
  if (!FileExists(name)) return;
  const int error = platform::DeleteFile(name);
  // Another node may have removed the same file between the look and the
  // deletion; the file is gone either way, which is all that was asked.
  if (error == ENOENT && IsWildcardFree(name)) return;
  if (error != 0) platform::ThrowFileError("delete", std::string(name), error);
}

}  // namespace text
