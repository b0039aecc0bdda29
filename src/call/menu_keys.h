// Reading a menu's key and echoing the choice, the same in the caller's
// menus and the sysop menu.
#pragma once

#include <cstdint>
#include <string_view>

#include "door/door.h"

namespace call {

// Reads one of the allowed keys in the echo colour; gives it upper-cased.
std::uint8_t ReadMenuKey(door::Door& door, std::string_view allowed);

// Echoes the chosen item's word and pauses before acting on it.
void EchoChoice(door::Door& door, std::string_view word);

}  // namespace call
