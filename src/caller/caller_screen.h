// A model of the caller's ANSI terminal (the cells of rows 1-23, the cursor
// and the current colour) and the bytes that bring it to the door's screen:
// only the cells that changed, the shortest cursor moves, and colour changes
// only where the colour changes. Rows 24 and 25 (the local status line) are
// never written.
#pragma once

#include <array>
#include <cstdint>
#include <functional>
#include <string>

#include "console/screen_cells.h"

namespace caller {

inline constexpr int kCallerRows = 23;
inline constexpr int kCallerColumns = console::kScreenColumns;

// Appends the bytes that show one CP437 character as a glyph on the caller's
// terminal. The bytes the terminal acts on (NUL, BEL, BS, TAB, LF, FF, CR,
// ESC) must never come out of it as themselves.
using GlyphEncoder = std::function<void(std::uint8_t glyph, std::string& out)>;
// A CP437 terminal: the glyph's own byte; the few that the terminal would act
// on are shown by the nearest glyph it does show.
void Cp437Glyph(std::uint8_t glyph, std::string& out);
// A UTF-8 terminal: the glyph's Unicode character (NUL as a blank).
void Utf8Glyph(std::uint8_t glyph, std::string& out);

// The caller's colour as far as we know it: blink, bold, foreground and
// background. A colour of -1 is the terminal's own default (after a reset).
struct CallerPen {
  bool known = false;
  bool blink = false;
  bool bold = false;
  int foreground = -1;  // PC colour 0-7
  int background = -1;  // PC colour 0-7
};

// Where the caller's cursor is: a known cell; just after column 80 of a row
// (the next glyph lands in column 1 of the row below, however the terminal
// wraps); or unknown.
enum class CallerCursorState { kUnknown, kKnown, kPastRowEnd };

struct CallerCursor {
  CallerCursorState state = CallerCursorState::kUnknown;
  int column = 1;
  int row = 1;
};

struct CallerScreen {
  explicit CallerScreen(const GlyphEncoder& encoder = Cp437Glyph);

  // A cell as the caller shows it: character | attribute << 8, or kUnknownCell.
  static constexpr std::uint32_t kUnknownCell = 0xFFFFFFFFu;
  std::array<std::uint32_t, kCallerRows * kCallerColumns> cells;
  CallerCursor cursor;
  CallerPen pen;
  // The encoder's bytes for each of the 256 glyphs, worked out once.
  std::array<std::string, 256> glyphs;

  std::uint32_t& Cell(int column, int row) {
    return cells[static_cast<std::size_t>((row - 1) * kCallerColumns + column - 1)];
  }
  std::uint32_t Cell(int column, int row) const {
    return cells[static_cast<std::size_t>((row - 1) * kCallerColumns + column - 1)];
  }
};

// Nothing about the caller's terminal is known any more (the line just
// started, or something else drew on it): the next changes repaint it all.
void ForgetCallerScreen(CallerScreen& caller);

// Light grey on black without bold or blink: the pen a clear of the
// caller's screen uses.
inline constexpr std::uint8_t kPlainAttribute = 0x07;

// Appends the bytes that clear the caller's whole screen (rows 24 and 25 as
// well, which the model never holds) with the plain pen and home the cursor;
// the model then knows every cell of rows 1-23 is a blank on black, so the
// next changes send only what is not such a blank.
void ClearCallerScreen(CallerScreen& caller, std::string& out);

// Where the caller's cursor stays after a flush of the picture: where the
// local cursor is, as a prompt needs it; or where the last change left it,
// when the next picture follows within moments (a game's tick) and the move
// would only be undone by the next one.
enum class CursorPlacement { kFollowLocal, kWhereDrawn };

// Appends to `out` what brings the caller's terminal from the model to the
// screen cells of rows 1-23, then (unless told to leave it) puts the
// caller's cursor where the local cursor is, when that lies in rows 1-23;
// the model then matches the screen.
void SendScreenChanges(CallerScreen& caller, const console::ScreenCells& screen, std::string& out,
                       CursorPlacement placement = CursorPlacement::kFollowLocal);

// Appends the colour sequence that sets the caller's colour to `attribute`
// in full, as the door's own colour sequences do.
void SetCallerColour(CallerScreen& caller, std::uint8_t attribute, std::string& out);

}  // namespace caller
