// The sysop's chat with the caller (F10). An ANSI caller gets the split
// screen: the sysop types in the upper half, the caller in the lower, each
// half with its own cursor and colour and scrolling by itself. Any other
// caller gets the line chat, one stream of lines. The sysop's Esc ends the
// chat and the interrupted screen is rebuilt on both sides.
#pragma once

#include <cstdint>
#include <string>

#include "door/door.h"

namespace sysop {

enum class ChatSide { kSysop, kCaller };

// Runs a chat until the sysop presses Esc. Does nothing inside a chat or
// where the sysop has no console of their own.
void ChatMode(door::Door& door);
// Moves the side's last four rows to the top of its area and blanks the rest.
void ScrollChatArea(door::Door& door, ChatSide side);
// Word wrap of the split screen when a row already holds 79 characters and
// `c` comes: erases the row's last word from the screen and gives it, with
// `c`, in `carried` for the next row; `line` keeps what stays.
void WrapWord(door::Door& door, std::string& line, std::string& carried, std::uint8_t c);
// Word wrap of the line chat: `c` written, the last word carried to the next
// line first when the cursor stands in column 80.
void WrapLine(door::Door& door, std::uint8_t c);

}  // namespace sysop
