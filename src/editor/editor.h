// The maze editor's state: its own screen cells, the local keyboard and the
// clock. The editor runs on the sysop's console alone, with no caller, no
// status line and no time limit, so it needs none of the door layer.
#pragma once

#include <array>
#include <cstdint>
#include <string>

#include "os/clock.h"
#include "console/local_console.h"
#include "console/pc_colours.h"
#include "console/screen_cells.h"

namespace editor {

// The maze area on the screen: 40 columns by 23 rows, one cell per board cell.
inline constexpr int kAreaLeft = 21;
inline constexpr int kAreaRight = 60;
inline constexpr int kAreaTop = 1;
inline constexpr int kAreaBottom = 23;
// Questions and messages use row 24; line input ends on row 25.
inline constexpr int kPromptRow = 24;

// The text colours of the editor's screen.
using enum console::Colour;

struct Editor {
  Editor(os::Clock& editorClock, console::LocalConsole& localConsole)
      : clock(editorClock), console(localConsole) {}

  os::Clock& clock;
  console::LocalConsole& console;
  console::ScreenCells screen;
  // The colour of the next write: foreground in bits 0-3, background above.
  std::uint8_t textAttribute = kLightGrey;
  // The maze area's characters as the maze was last started, loaded or
  // saved, one text per row: what Esc would lose is what differs from it.
  std::array<std::string, kAreaBottom - kAreaTop + 1> keptMaze;
};

}  // namespace editor
