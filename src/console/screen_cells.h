// The 80 x 25 text screen as PC video memory held it: each cell a CP437
// character byte followed by an attribute byte, row after row (4000 bytes).
// Every local write lands here first; the local console only shows it.
#pragma once

#include <array>
#include <cstdint>
#include <string>

namespace console {

inline constexpr int kScreenColumns = 80;
inline constexpr int kScreenRows = 25;
inline constexpr int kScreenBytes = kScreenColumns * kScreenRows * 2;

struct ScreenCells {
  std::array<std::uint8_t, kScreenBytes> bytes{};
  // Cursor, 1-based on the whole screen.
  int cursorColumn = 1;
  int cursorRow = 1;
  bool cursorVisible = true;
  // The text window that console writes stay inside: whole rows, columns 1-80.
  int windowTop = 1;
  int windowBottom = kScreenRows;

  ScreenCells();

  static constexpr int Offset(int column, int row) {
    return (row - 1) * kScreenColumns * 2 + (column - 1) * 2;
  }
  std::uint8_t CharAt(int column, int row) const { return bytes[Offset(column, row)]; }
  std::uint8_t AttrAt(int column, int row) const { return bytes[Offset(column, row) + 1]; }
  void Set(int column, int row, std::uint8_t ch, std::uint8_t attr) {
    bytes[Offset(column, row)] = ch;
    bytes[Offset(column, row) + 1] = attr;
  }
  // The characters of one row from column `first` to `last`, as CP437 bytes.
  std::string RowText(int row, int first = 1, int last = kScreenColumns) const;
};

// The PC console's behaviour inside the current window: CR returns to
// column 1, LF moves down, any other byte is shown as its glyph; past column
// 80 the cursor wraps and below the window's last row the window scrolls.
void ConsolePutChar(ScreenCells& screen, std::uint8_t ch, std::uint8_t attr);
// Shows the glyph of `ch` at the cursor and moves on, whatever the byte
// (CR and LF too).
void ConsolePutGlyph(ScreenCells& screen, std::uint8_t ch, std::uint8_t attr);
void ConsoleWrite(ScreenCells& screen, std::string_view text, std::uint8_t attr);
// Blanks in `attr` over the window; cursor to its top left corner.
void ClearWindow(ScreenCells& screen, std::uint8_t attr);
void ScrollWindowUp(ScreenCells& screen, std::uint8_t attr);
// Blanks from the cursor to the end of its row; the cursor stays.
void ClearToEndOfRow(ScreenCells& screen, std::uint8_t attr);
void SetWindow(ScreenCells& screen, int top, int bottom);

}  // namespace console
