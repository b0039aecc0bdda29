/*
 * Keeps an 80 x 25 PC text screen as character and attribute byte pairs with a cursor and a
 * scrolling window of rows. Writes go through ConsolePutChar, which handles carriage return and
 * line feed; other bytes are drawn as glyphs that wrap and scroll within the window.
 */
#include "console/screen_cells.h"

#include <algorithm>
#include <string_view>

namespace console {

ScreenCells::ScreenCells() {
  // Each cell is a character byte then an attribute byte; 0x07 is light grey on black.
  for (int i = 0; i < kScreenBytes; i += 2) {
    bytes[i] = ' ';
    bytes[i + 1] = 0x07;
  }
}

std::string ScreenCells::RowText(int row, int first, int last) const {
  std::string text;
  for (int column = first; column <= last; ++column) text += static_cast<char>(CharAt(column, row));
  return text;
}

void ScrollWindowUp(ScreenCells& screen, std::uint8_t attr) {
  const int rowBytes = kScreenColumns * 2;
  auto* base = screen.bytes.data();
  // Moves rows windowTop+1 to windowBottom up one row; with a one-row window the range is empty
  // and only the blanking below happens.
  std::copy(base + ScreenCells::Offset(1, screen.windowTop + 1),
            base + ScreenCells::Offset(1, screen.windowBottom) + rowBytes,
            base + ScreenCells::Offset(1, screen.windowTop));
  for (int column = 1; column <= kScreenColumns; ++column)
    screen.Set(column, screen.windowBottom, ' ', attr);
}

static void LineFeed(ScreenCells& screen, std::uint8_t attr) {
  // At or below the window's bottom the window scrolls and the cursor stays on its row.
  if (screen.cursorRow >= screen.windowBottom)
    ScrollWindowUp(screen, attr);
  else
    ++screen.cursorRow;
}

void ConsolePutChar(ScreenCells& screen, std::uint8_t ch, std::uint8_t attr) {
  switch (ch) {
    case '\r':
      screen.cursorColumn = 1;
      return;
    case '\n':
      LineFeed(screen, attr);
      return;
    default:
      // Any other byte, control characters included, is drawn as a glyph.
      ConsolePutGlyph(screen, ch, attr);
      return;
  }
}

void ConsolePutGlyph(ScreenCells& screen, std::uint8_t ch, std::uint8_t attr) {
  screen.Set(screen.cursorColumn, screen.cursorRow, ch, attr);
  // Writing in column 80 moves the cursor to column 1 of the next row, scrolling if needed.
  if (++screen.cursorColumn > kScreenColumns) {
    screen.cursorColumn = 1;
    LineFeed(screen, attr);
  }
}

void ConsoleWrite(ScreenCells& screen, std::string_view text, std::uint8_t attr) {
  for (char c : text) ConsolePutChar(screen, static_cast<std::uint8_t>(c), attr);
}

void ClearWindow(ScreenCells& screen, std::uint8_t attr) {
  for (int row = screen.windowTop; row <= screen.windowBottom; ++row)
    for (int column = 1; column <= kScreenColumns; ++column) screen.Set(column, row, ' ', attr);
  screen.cursorColumn = 1;
  screen.cursorRow = screen.windowTop;
}

void ClearToEndOfRow(ScreenCells& screen, std::uint8_t attr) {
  for (int column = screen.cursorColumn; column <= kScreenColumns; ++column)
    screen.Set(column, screen.cursorRow, ' ', attr);
}

void SetWindow(ScreenCells& screen, int top, int bottom) {
  screen.windowTop = std::clamp(top, 1, kScreenRows);
  // The bottom is never above the top: SetWindow(10, 5) gives the single row 10, and SetWindow(0,
  // 30) gives rows 1 to 25.
  screen.windowBottom = std::clamp(bottom, screen.windowTop, kScreenRows);
  screen.cursorColumn = 1;
  screen.cursorRow = screen.windowTop;
}

}  // namespace console
