#include "sysop/screen_replay.h"

#include <cstddef>
#include <string>

#include "caller/ansi_sequences.h"
#include "caller/caller_screen.h"
#include "caller/caller_stage.h"
#include "door/console_output.h"

namespace sysop {
namespace {

// The caller's picture of the cells in literal output, with colour
// sequences where the colour changes when ANSI is on. No line ends: the
// cursor wraps from column 80 to the next row.
void SendCells(door::Door& door, const InterruptedScreen& screen) {
  const bool ansi = door.caller.Ansi();
  std::string text = ansi ? caller::AnsiColourSequence(screen.attribute) + std::string(caller::kAnsiClearAndHome) : "\f";
  // The first cell always carries its colour, whatever colour the
  // caller's terminal is in.
  int lastSent = -1;
  for (int row = 1; row <= caller::kCallerRows; ++row) {
    for (int column = 1; column <= caller::kCallerColumns; ++column) {
      const auto offset = static_cast<std::size_t>(console::ScreenCells::Offset(column, row));
      const std::uint8_t ch = screen.cells[offset];
      const std::uint8_t attribute = screen.cells[offset + 1];
      if (ansi && attribute != lastSent) {
        text += caller::AnsiColourSequence(attribute);
        lastSent = attribute;
      }
      if (!caller::InterpreterControl(ch)) {
        text += static_cast<char>(ch);
        continue;
      }
      door.caller.Send(text);
      text.clear();
      door.caller.SendGlyph(ch);
    }
  }
  if (ansi) {
    text += caller::AnsiColourSequence(screen.attribute);
    text += caller::AnsiPosition(screen.cursorColumn, screen.cursorRow);
  }
  door.caller.Send(text);
}

}  // namespace

InterruptedScreen NoteInterruptedScreen(const door::Door& door) {
  InterruptedScreen screen;
  door::SaveScreen(door, 1, 1, console::kScreenColumns, console::kScreenRows, screen.cells);
  screen.cursorColumn = door.screen.cursorColumn;
  screen.cursorRow = door.screen.cursorRow;
  screen.attribute = door.output.textAttribute;
  return screen;
}

void ResumeAfterInterruption(door::Door& door, const InterruptedScreen& screen) {
  if (screen.cells.size() < static_cast<std::size_t>(console::kScreenBytes)) return;
  door::RestoreScreen(door, 1, 1, console::kScreenColumns, caller::kCallerRows, screen.cells);
  door.screen.cursorColumn = screen.cursorColumn;
  door.screen.cursorRow = screen.cursorRow;
  door.output.textAttribute = screen.attribute;
  if (!door.Remote()) return;
  if (door.caller.Lean())
    door.caller.ForgetScreen();
  else
    SendCells(door, screen);
}

}  // namespace sysop
