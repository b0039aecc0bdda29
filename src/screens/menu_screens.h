// The three menu screens. Each lists its items in a bevelled panel and
// leaves the cursor in its input bar, just after the "»", in light cyan on
// blue, where the menu logic echoes the chosen item.
#pragma once

#include "door/door.h"

namespace screens {

// `sysopOffered`: the caller may open the sysop menu, so its item is listed.
void MainMenuScreen(door::Door& door, bool sysopOffered);
void ShortMenuScreen(door::Door& door);
void SysopMenuScreen(door::Door& door);

}  // namespace screens
