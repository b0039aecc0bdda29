/*
 * Shared drawing helpers that build coded text, colour codes followed by CP437 bytes, and write it
 * at a cursor position through the prompts writer. Labels and runs each become one WriteAt.
 * DrawPicture walks a glyph grid with a parallel colour map and places the cursor only where a run
 * of inked cells begins, so cells without ink leave whatever is already on screen. EndArt restores
 * the plain colour and parks the cursor at column 1 of a row.
 */
#include "screens/screen_writing.h"

#include <cstddef>
#include <vector>

#include "caller/ansi_sequences.h"
#include "door/console_output.h"
#include "console/cp437.h"
#include "prompts/colour_writer.h"

namespace screens {

namespace {

// A text goes to the writer in pieces of at most this many bytes, well
// inside the 255 characters of a text.
constexpr std::size_t kPieceLimit = 200;

// Masks to the low four bits, so 10 gives 'A' and 17 wraps to '1'.
char HexDigit(int value) {
  return "0123456789ABCDEF"[value & 15];
}

// Relies on each Utf8Decode call returning the number of bytes it consumed, at least one, so the
// loop advances.
std::vector<char32_t> Decode(std::string_view utf8) {
  std::vector<char32_t> characters;
  for (std::size_t pos = 0; pos < utf8.size();) {
    char32_t cp = 0;
    pos += console::Utf8Decode(utf8, pos, cp);
    characters.push_back(cp);
  }
  return characters;
}

char GlyphByte(char32_t cp) {
  const int byte = console::Cp437FromUnicode(cp);
  // A code point with no CP437 byte is drawn as '?'.
  return static_cast<char>(byte < 0 ? '?' : byte);
}

const Ink* FindInk(std::span<const Ink> inks, char key) {
  for (const Ink& ink : inks)
    if (ink.key == key) return &ink;
  return nullptr;
}

}  // namespace

std::string ColourCode(int foreground, int background) {
  // The background digit comes first: ColourCode(14, 1) gives "^\1E".
  return std::string("^\\") + HexDigit(background) + HexDigit(foreground);
}

void WriteAt(door::Door& door, int column, int row, std::string_view coded) {
  door::MoveCursor(door, column, row);
  prompts::WriteCoded(door, coded);
}

void WriteLabel(door::Door& door, const Label& label) {
  WriteAt(door, label.column, label.row,
          ColourCode(label.foreground, label.background) + console::Cp437(label.utf8));
}

void WriteLabels(door::Door& door, std::span<const Label> labels) {
  for (const Label& label : labels) WriteLabel(door, label);
}

void DrawPicture(door::Door& door, int column, int row, const Picture& picture) {
  const Ink* current = nullptr;
  std::string piece;
  auto flush = [&] {
    prompts::WriteCoded(door, piece);
    piece.clear();
  };
  for (std::size_t r = 0; r < picture.glyphs.size(); ++r) {
    const std::vector<char32_t> glyphs = Decode(picture.glyphs[r]);
    // A missing colour row, or a short one, leaves the rest of that row's glyphs undrawn.
    const std::string_view colours = r < picture.colours.size() ? picture.colours[r] : "";
    bool placed = false;
    for (std::size_t c = 0; c < glyphs.size(); ++c) {
      const Ink* ink = c < colours.size() ? FindInk(picture.inks, colours[c]) : nullptr;
      if (ink == nullptr) {
        flush();
        placed = false;
        continue;
      }
      if (!placed) {
        flush();
        door::MoveCursor(door, column + static_cast<int>(c), row + static_cast<int>(r));
        placed = true;
      }
      // current persists across flushes and rows, so the last colour sent is assumed to stay in
      // effect on the terminal across cursor moves.
      if (ink != current) {
        piece += ColourCode(ink->foreground, ink->background);
        current = ink;
      }
      piece += GlyphByte(glyphs[c]);
      if (piece.size() >= kPieceLimit) flush();
    }
    flush();
  }
}

void DrawRun(door::Door& door, int column, int row, int count, std::string_view utf8Glyph,
             Colour foreground, Colour background) {
  if (count <= 0) return;
  const std::string glyph = console::Cp437(utf8Glyph);
  std::string run;
  for (int i = 0; i < count; ++i) run += glyph;
  WriteAt(door, column, row, ColourCode(foreground, background) + run);
}

void EndArt(door::Door& door, int row) {
  prompts::WriteCoded(door, caller::kAnsiPlainColour);
  door::MoveCursor(door, 1, row);
}

}  // namespace screens
