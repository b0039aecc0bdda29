// Console output and input: every byte the door shows goes through the local
// ANSI interpreter onto the screen cells and, for a remote caller, to the
// caller stage, which sends the caller the bytes or the picture they make.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "caller/ansi_sequences.h"
#include "caller/interpreter_controls.h"
#include "door/ansi_interpreter.h"
#include "door/door.h"
#include "console/pc_colours.h"

namespace door {

void WriteText(Door& door, std::string_view text);
void WriteTextLine(Door& door, std::string_view text);
// Nothing at all without ANSI; otherwise the colour sequence locally and to the caller.
void SetColour(Door& door, int foreground, int background);
int ForegroundColour(const Door& door);
int BackgroundColour(const Door& door);
void MoveCursor(Door& door, int column, int row);

// Shows `ch` as its CP437 glyph on both screens, also a byte the local
// interpreter and the caller's terminal would act on (an escape, a bell).
void WriteGlyph(Door& door, std::uint8_t ch);

// The caller's terminal understands ANSI from now on (the caller said so):
// colours and cursor moves reach it, and it is given the output chosen for
// an ANSI caller.
void TurnAnsiOn(Door& door);
// Turns ANSI on for as long as it lives (a chat with a caller whose terminal
// answered the probe), then puts back what was before, the output mode too.
class ScopedAnsi {
 public:
  explicit ScopedAnsi(Door& door);
  ~ScopedAnsi();
  ScopedAnsi(const ScopedAnsi&) = delete;
  ScopedAnsi& operator=(const ScopedAnsi&) = delete;

 private:
  Door& door_;
  bool ansi_;
  caller::OutputMode mode_;
};

// Copies of rectangles of the screen cells (1-based, inclusive), two bytes a cell.
void SaveScreen(const Door& door, int left, int top, int right, int bottom,
                std::vector<std::uint8_t>& buffer);
void RestoreScreen(Door& door, int left, int top, int right, int bottom,
                   const std::vector<std::uint8_t>& buffer);

}  // namespace door
