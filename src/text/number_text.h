// String, number and date helpers shared by the screens, records and game.
// Texts are CP437 bytes in std::string; every result is cut at 255 characters.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

#include "door/dos_text.h"
#include "platform/clock.h"

namespace text {

using door::kTextCapacity;

std::string CutText(std::string text);
std::string LongToText(std::int32_t n);
// The digits of the value's whole part in `base`; "0" below 1.
std::string RealToText(double value, int base);
std::int32_t TextToLong(std::string_view text);
std::string PadLeft(std::string_view text, int width);
void AddThousands(std::string& text);
std::string UpperText(std::string_view text);
std::string RepeatText(std::string_view text, int count);
std::string TwoDigits(std::string_view text);
// Today's date as MM/DD/YY, and the current month's name ("Jan".."Dec").
std::string DateText(platform::Clock& clock);
std::string MonthName(platform::Clock& clock);
extern const char* const kMonthNames[12];

// File-system queries with DOS rules (no regard to case; a directory counts).
bool FileExists(std::string_view nameOrPattern);
bool DirExists(std::string_view path);
// Deletes the file when it exists; a failed deletion is fatal.
void DeleteIfExists(std::string_view name);

}  // namespace text
