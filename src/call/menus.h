// The caller's menus: the main menu (Play, the score tables, the
// instructions, the caller's information, the sysop menu) and the short menu
// that ends every call.
#pragma once

#include "call/call.h"
#include "door/door.h"

namespace call {

// Runs until Play has been played or Q was pressed.
void MainMenu(door::Door& door, Call& call);
// Runs until Q, then saves the player record.
void ShortMenu(door::Door& door, Call& call);

}  // namespace call
