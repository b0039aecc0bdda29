// Whole numbers and reals as text, for the screens, records and game.
// Results are CP437 bytes cut at 255 characters.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

namespace text {

std::string LongToText(std::int32_t n);
// The digits of the value's whole part in `base`; "0" below 1.
std::string RealToText(double value, int base);
// The whole number at the start of `text`; 0 when there is none.
std::int32_t TextToLong(std::string_view text);
// Commas between groups of three digits, counted from the right.
void AddThousands(std::string& text);

}  // namespace text
