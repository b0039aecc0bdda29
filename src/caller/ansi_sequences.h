// The ANSI sequences the door sends the caller's terminal (and its own
// local interpreter): every one is built here, so that the door speaks one
// dialect, that of the BBS terminals (ANSI.SYS and its followers).
#pragma once

#include <cstdint>
#include <span>
#include <string>
#include <string_view>

namespace caller {

// Clears the screen and puts the cursor home: terminals of the VT family
// leave the cursor where it was on ESC[2J alone.
inline constexpr std::string_view kAnsiClearAndHome = "\x1b[2J\x1b[H";
// Erases from the cursor to the end of its row, in the present background.
inline constexpr std::string_view kAnsiEraseToLineEnd = "\x1b[K";
// Asks the terminal where its cursor is; it answers ESC[row;columnR.
inline constexpr std::string_view kAnsiPositionRequest = "\x1b[6n";
// The terminal's plain colour: all attributes off.
inline constexpr std::string_view kAnsiPlainColour = "\x1b[0m";

// The PC attribute (blink, bright, foreground, background) as one full
// rendition that sets every part of it: ESC[0;5;1;3f;4bm.
std::string AnsiColourSequence(std::uint8_t attribute);
// A rendition of the given parameters, in order: ESC[p;p;...m.
void AppendAnsiRendition(std::string& out, std::span<const int> parameters);
// Puts the cursor at `column`, `row` (1-based), both written out:
// ESC[row;columnH.
std::string AnsiPosition(int column, int row);
// The same position in the fewest bytes: a 1 is left out where it is the
// default (ESC[H for the home, ESC[5H for the first column of row 5).
void AppendShortAnsiPosition(std::string& out, int column, int row);
// Moves the cursor `count` cells in the direction of `letter` (A up, B down,
// C right, D left), the count left out when it is 1.
void AppendAnsiMove(std::string& out, int count, char letter);
std::string AnsiMove(int count, char letter);

}  // namespace caller
