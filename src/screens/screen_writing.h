// What every screen is built from: colour codes, texts placed at a column
// and row, pictures kept as rows of glyphs with a colour map, and the reset
// that ends a piece of art. Everything goes out through the colour-code
// writer, so the caller receives exactly the bytes the local screen shows.
#pragma once

#include <cstdint>
#include <span>
#include <string>
#include <string_view>

#include "door/door.h"
#include "console/pc_colours.h"

namespace screens {

// The PC text colours, by the names every screen uses.
using console::Colour;
using enum console::Colour;

// The colour code that sets `foreground` on `background` ("^\" + two digits).
std::string ColourCode(int foreground, int background);

// Moves to (column, row) and writes the coded text there.
void WriteAt(door::Door& door, int column, int row, std::string_view coded);

// A text of a screen: UTF-8 in the source, shown in one colour at a place.
struct Label {
  int column;
  int row;
  Colour foreground;
  Colour background;
  std::string_view utf8;
};

void WriteLabel(door::Door& door, const Label& label);
void WriteLabels(door::Door& door, std::span<const Label> labels);

// One colour of a picture's colour map: the map character `key` paints its
// cell's glyph in `foreground` on `background`.
struct Ink {
  char key;
  Colour foreground;
  Colour background;
};

// The key of the colour map for cells the picture leaves untouched.
inline constexpr char kUntouched = '.';

// A picture: rows of glyphs (UTF-8, one character per cell) and, row for
// row, a colour map of the same width (one ink key per cell).
struct Picture {
  std::span<const std::string_view> glyphs;
  std::span<const std::string_view> colours;
  std::span<const Ink> inks;
};

// Draws the picture with its top left corner at (column, row). Untouched
// cells are stepped over with cursor moves, so what lies below stays.
void DrawPicture(door::Door& door, int column, int row, const Picture& picture);

// Paints `count` copies of one glyph in one colour from (column, row).
void DrawRun(door::Door& door, int column, int row, int count, std::string_view utf8Glyph,
             Colour foreground, Colour background);

// Resets the colour and leaves the cursor in column 1 of the row where the
// art ends.
void EndArt(door::Door& door, int row);

}  // namespace screens
