// The way back from an interruption: after a chat or the sysop's shell the
// interrupted game, menu or prompt reappears on the local screen and on the
// caller's terminal, exactly as it was when the interruption began.
#pragma once

#include <cstdint>
#include <vector>

#include "door/door.h"

namespace sysop {

// The screen a chat or the shell interrupts: the whole screen's cells (two
// bytes a cell, as SaveScreen copies them), the cursor and the colour.
struct InterruptedScreen {
  std::vector<std::uint8_t> cells;
  int cursorColumn = 1;
  int cursorRow = 1;
  std::uint8_t attribute = 7;
};

// Notes the screen as it stands, before a chat or the shell draws over it.
InterruptedScreen NoteInterruptedScreen(const door::Door& door);

// Puts the interrupted screen back: all the cells of rows 1-23 locally, as
// they were (the status line is the supervision's to redraw), the cursor
// and the colour; then the caller's terminal is repainted from those cells.
// In lean output the model of the caller's terminal is forgotten, so the
// next flush repaints it from scratch; in literal output the picture goes to
// the caller alone: a clear screen, every cell of rows 1-23 in its colour
// (a cell the local interpreter would act on as its glyph), then the colour
// and the cursor. Row 23 is not the caller's last row, so its last cell
// scrolls nothing.
void ResumeAfterInterruption(door::Door& door, const InterruptedScreen& screen);

}  // namespace sysop
