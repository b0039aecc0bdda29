// The colour-code writer and the prompts every screen shares. A colour code
// is caret, backslash and two characters: background and foreground digits
// (0-9, A-F), or the words "CL" (clear the screen) and "LF" (end the line).
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

#include "door/door.h"

namespace prompts {

void WriteCoded(door::Door& door, std::string_view text);
void WriteCodedLine(door::Door& door, std::string_view text);
void NewLine(door::Door& door);
void NewLines(door::Door& door, int count);
void FreshScreen(door::Door& door);
void PausePrompt(door::Door& door);
void PauseOnBorder(door::Door& door, std::uint8_t background);
std::string VisibleText(std::string_view text);
std::string Centred(std::string_view text);
// Waits for one of the allowed keys (upper-cased) and gives it.
std::uint8_t ReadChoice(door::Door& door, std::string_view allowed);

}  // namespace prompts
