// Console output and input: every byte the door shows goes through the local
// ANSI interpreter onto the screen cells and, for a remote caller, to the
// caller stage, which sends the caller the bytes or the picture they make.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "door/door.h"
#include "door/interpreter_controls.h"
#include "platform/pc_colours.h"

namespace door {

void WriteText(Door& door, std::string_view text);
void WriteTextLine(Door& door, std::string_view text);
// Nothing at all without ANSI; otherwise the colour sequence locally and to the caller.
void SetColour(Door& door, int foreground, int background);
int ForegroundColour(const Door& door);
int BackgroundColour(const Door& door);
void ClearScreen(Door& door);
void MoveCursor(Door& door, int column, int row);
std::string AnsiColourSequence(std::uint8_t attribute);

// Shows `ch` as its CP437 glyph on both screens, also a byte the local
// interpreter and the caller's terminal would act on (an escape, a bell).
void WriteGlyph(Door& door, std::uint8_t ch);

// The local interpreter: the text onto the screen cells only.
void LocalWrite(Door& door, std::string_view text);
void LocalWriteChar(Door& door, std::uint8_t ch);
// The door's bytes for the caller, through the caller stage (which decides
// what of them leaves, and how: see caller::Send).
void SendToCaller(Door& door, std::string_view text);

bool KeyWaiting(Door& door);
// The caller's receive buffer: whether it holds a byte, and the next byte
// (255 when it is empty). Nothing for a local session.
bool CallerCharReady(Door& door);
std::uint8_t ReadCallerChar(Door& door);
// A byte from the caller within `seconds`, or -1 when the time ran out. Ends
// the program silently when the carrier is lost.
int WaitCallerChar(Door& door, int seconds);
// Blocks, after flushing, until a local key or a byte from the caller may be
// there, a termination signal arrives, or `timeoutMs` has passed.
void WaitForKeyOrCallerByte(Door& door, int timeoutMs);
// Asks the caller's terminal for its cursor position; true when it answers.
bool ProbeAnsi(Door& door);

// Copies of rectangles of the screen cells (1-based, inclusive), two bytes a cell.
void SaveScreen(const Door& door, int left, int top, int right, int bottom,
                std::vector<std::uint8_t>& buffer);
void RestoreScreen(Door& door, int left, int top, int right, int bottom,
                   const std::vector<std::uint8_t>& buffer);

}  // namespace door
