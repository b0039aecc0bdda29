// The caller's menus: the main menu (Play, the score tables, the
// instructions, the caller's information, the sysop menu) and the short menu
// that ends every call.
#pragma once

#include <cstdint>
#include <string_view>

#include "call/call.h"
#include "door/door.h"

namespace call {

// Runs until Play has been played or Q was pressed.
void MainMenu(door::Door& door, Call& call);
// Runs until Q, then saves the player record.
void ShortMenu(door::Door& door, Call& call);

// Reads one of the allowed keys in the echo colour; gives it upper-cased.
std::uint8_t ReadMenuKey(door::Door& door, std::string_view allowed);
// Echoes the chosen item's word and pauses before acting on it.
void EchoChoice(door::Door& door, std::string_view word);

}  // namespace call
