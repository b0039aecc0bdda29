// Rebuilding a saved screen on both sides: after a chat or the sysop's shell
// the interrupted game, menu or prompt reappears on the local screen and on
// the caller's terminal from the saved cells.
#pragma once

#include <cstdint>
#include <vector>

#include "door/door.h"

namespace door {

// Rewrites rows 1-23 of a saved screen (4000 bytes, two a cell) through
// WriteText, with colour sequences where the colour changes when ANSI is on.
// The last two cells of row 23 are left out so the screen never scrolls.
// In lean output the caller's terminal is drawn afresh at the next flush.
void ReplayScreen(Door& door, const std::vector<std::uint8_t>& saved);

// The byte that shows a cell's character again when written: itself, or a
// blank for the bytes that act as controls (NUL, BEL, BS, TAB, LF, FF, CR,
// ESC, DEL) and would move or drop what follows.
std::uint8_t ReplayableChar(std::uint8_t ch);

}  // namespace door
