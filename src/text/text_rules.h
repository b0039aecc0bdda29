// The text rules every layer above shares, as the data files and the BBS
// drop files were written by programs of the DOS era: the
// capacity of a counted string, upper case for a to z only, and the
// conversion of a text to a whole 32-bit number.
#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace text {

inline constexpr std::size_t kTextCapacity = 255;

// Upper case for a to z only; every other byte (CP437 letters included) stays.
std::string UpperAscii(std::string_view text);

// One conversion of a whole text to a number: leading blanks skipped, an
// optional sign, decimal digits or "$" and hexadecimal digits. Decimal
// numbers must lie in the signed 32-bit range; hexadecimal ones may use all
// 32 bits and are read as a two's-complement pattern ($FFFFFFFF is -1). A
// digit that would overflow counts as a misfit like any other character.
struct WholeNumber {
  std::int32_t value = 0;
  // 1-based position of the first character that does not fit (one past
  // the end when no digit came at all); 0 when the whole text is a number.
  std::size_t failedAt = 0;
};
WholeNumber ConvertWholeNumber(std::string_view text);
// The number when the whole text is one, else nothing.
std::optional<std::int32_t> ParseWholeNumber(std::string_view text);

}  // namespace text
