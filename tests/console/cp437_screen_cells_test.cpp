#include <gtest/gtest.h>

#include "console/cp437.h"
#include "console/screen_cells.h"

namespace {

TEST(Cp437, EveryByteRoundTripsThroughUnicode) {
  for (int b = 1; b < 256; ++b) {
    const std::string byte(1, static_cast<char>(b));
    const std::string utf8 = console::Utf8FromCp437(byte);
    // Controls pass through as themselves; every glyph maps back to its byte.
    if (b >= 32 && b != 127) {
      EXPECT_EQ(console::Cp437(utf8), byte) << b;
    }
    EXPECT_GE(console::Cp437FromUnicode(console::kCp437ToUnicode[b]), 0) << b;
  }
}

TEST(Cp437, GlyphsOfTheGame) {
  EXPECT_EQ(console::Cp437("■░█∙·Ω►◄═─"), "\xFE\xB0\xDB\xF9\xFA\xEA\x10\x11\xCD\xC4");
  EXPECT_EQ(console::kCp437ToUnicode[16], U'►');
  EXPECT_EQ(console::kCp437ToUnicode[24], U'↑');
  EXPECT_EQ(console::kCp437ToUnicode[30], U'▲');
  EXPECT_EQ(console::kCp437ToUnicode[31], U'▼');
  EXPECT_EQ(console::Cp437("€"), "?");  // no glyph in the code page
}

TEST(ScreenCells, FourThousandBytesOfBlankGrey) {
  console::ScreenCells screen;
  EXPECT_EQ(screen.bytes.size(), 4000u);
  EXPECT_EQ(screen.CharAt(80, 25), ' ');
  EXPECT_EQ(screen.AttrAt(1, 1), 7);
  screen.Set(3, 2, 'x', 0x1E);
  EXPECT_EQ(screen.bytes[(2 - 1) * 160 + (3 - 1) * 2], 'x');
  EXPECT_EQ(screen.bytes[(2 - 1) * 160 + (3 - 1) * 2 + 1], 0x1E);
}

TEST(ScreenCells, WindowKeepsWritesInsideItsRows) {
  console::ScreenCells screen;
  console::SetWindow(screen, 24, 25);
  console::ConsoleWrite(screen, std::string(170, 'a'), 0x70);
  EXPECT_EQ(screen.CharAt(1, 23), ' ');
  EXPECT_EQ(screen.cursorRow, 25);
}

}  // namespace
