// Text helpers of the DOS counted-string rules: texts are CP437 bytes in
// std::string, and every result is cut at 255 characters.
#pragma once

#include <string>
#include <string_view>

#include "text/text_rules.h"

namespace text {

using text::kTextCapacity;

std::string CutText(std::string text);
std::string PadLeft(std::string_view text, int width);
std::string UpperText(std::string_view text);
std::string RepeatText(std::string_view text, int count);
// The text without blanks at either end.
std::string_view TrimBlanks(std::string_view text);
// The last two characters of `text`; one character gets a leading "0".
std::string TwoDigits(std::string_view text);

}  // namespace text
