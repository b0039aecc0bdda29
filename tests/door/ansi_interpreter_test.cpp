// The local interpreter as a table: input bytes -> cursor, attribute and cells.
#include <gtest/gtest.h>

#include "door/console_output.h"
#include "support/fakes.h"

namespace {

using testing_support::DoorFixture;

struct InterpreterCase {
  const char* name;
  std::string input;
  int column;  // cursor afterwards
  int row;
  std::uint8_t attribute;  // textAttribute afterwards
  std::string row1;        // text of row 1, trailing blanks removed
};

class InterpreterTable : public ::testing::TestWithParam<InterpreterCase> {};

TEST_P(InterpreterTable, LeavesCursorAttributeAndCells) {
  const auto& c = GetParam();
  DoorFixture f;
  door::LocalWrite(f.door, c.input);
  EXPECT_EQ(f.door.screen.cursorColumn, c.column);
  EXPECT_EQ(f.door.screen.cursorRow, c.row);
  EXPECT_EQ(f.door.output.textAttribute, c.attribute);
  EXPECT_EQ(f.RowTrimmed(1), c.row1);
  EXPECT_TRUE(f.door.output.escapeSoFar.empty());
}

const InterpreterCase kCases[] = {
    {"plain", "abc", 4, 1, 7, "abc"},
    {"nul_ignored", std::string("a\0b", 3), 3, 1, 7, "ab"},
    {"tab_from_1", "\t", 9, 1, 7, ""},
    {"tab_from_8", "1234567\t", 9, 1, 7, "1234567"},
    {"tab_from_9", "12345678\tx", 18, 1, 7, "12345678        x"},
    {"bs_at_column_1", "\b", 1, 1, 7, ""},
    {"bs_erases", "ab\b", 2, 1, 7, "a"},
    {"del_erases", "ab\x7f", 2, 1, 7, "a"},
    {"esc_x_shows_glyph", "\x1bX", 3, 1, 7, "\x1bX"},
    {"esc_esc_clear_line", "abc\x1b[3D\x1b\x1b[K", 2, 1, 7, "\x1b"},
    {"position", "\x1b[5;10H", 10, 5, 7, ""},
    {"position_row_only", "\x1b[5H", 1, 5, 7, ""},
    {"position_outside_window", "ab\x1b[24;1H", 3, 1, 7, "ab"},
    {"position_semicolon_without_digit", "ab\x1b[5;H", 3, 1, 7, "ab"},
    {"home_bare", "\x1b[5;10H\x1b[H", 1, 1, 7, ""},
    {"moves", "\x1b[5;10H\x1b[2A\x1b[3C\x1b[B\x1b[D", 12, 4, 7, ""},
    {"move_zero", "\x1b[5;10H\x1b[0D", 10, 5, 7, ""},
    {"move_off_left_edge", "ab\x1b[255D", 3, 1, 7, "ab"},
    {"up_from_row_1", "\x1b[A", 1, 1, 7, ""},
    {"save_restore", "\x1b[3;4H\x1b[s\x1b[9;9H\x1b[u", 4, 3, 7, ""},
    {"sgr_bright_yellow", "\x1b[1;33m", 1, 1, 0x0E, ""},
    {"sgr_reset", "\x1b[1;33m\x1b[0m", 1, 1, 7, ""},
    {"sgr_full", "\x1b[0;5;1;31;44m", 1, 1, 0x9C, ""},
    {"sgr_background_keeps_blink", "\x1b[5m\x1b[42m", 1, 1, 0xA7, ""},
    {"sgr_unknown_ignored", "\x1b[1;99m", 1, 1, 0x0F, ""},
    {"bare_m_dropped", "\x1b[1m\x1b[m", 1, 1, 0x0F, ""},
    {"bare_j_dropped", "ab\x1b[J", 3, 1, 7, "ab"},
    {"j_other_than_2", "ab\x1b[1J", 3, 1, 7, "ab"},
    {"clear_2j", "ab\x1b[2J", 1, 1, 7, ""},
    {"form_feed", "ab\fc", 2, 1, 7, "c"},
    {"device_status_ignored", "\x1b[6n", 1, 1, 7, ""},
    {"unknown_bare_dropped", "\x1b[?a", 2, 1, 7, "a"},
    {"cr", "abc\rX", 2, 1, 7, "Xbc"},
};

INSTANTIATE_TEST_SUITE_P(Cases, InterpreterTable, ::testing::ValuesIn(kCases),
                         [](const auto& test) { return std::string(test.param.name); });

TEST(Interpreter, SequenceSplitAcrossTextsCompletes) {
  DoorFixture f;
  door::LocalWrite(f.door, "\x1b[1");
  EXPECT_EQ(f.door.output.escapeSoFar, "\x1b[1");
  door::LocalWrite(f.door, "2;4");
  door::LocalWrite(f.door, "0Hz");
  EXPECT_EQ(f.door.screen.CharAt(40, 12), 'z');
}

TEST(Interpreter, ClearLeavesStatusRows) {
  DoorFixture f;
  f.door.screen.Set(5, 24, 'S', 0x70);
  door::LocalWrite(f.door, "\x1b[2J");
  EXPECT_EQ(f.door.screen.CharAt(5, 24), 'S');
  door::LocalWrite(f.door, "\f");
  EXPECT_EQ(f.door.screen.CharAt(5, 24), 'S');
}

TEST(Interpreter, WrapsAndScrollsInsideWindow) {
  DoorFixture f;
  f.door.screen.Set(1, 24, 'S', 0x70);
  door::LocalWrite(f.door, "top\x1b[23;80H");
  door::LocalWrite(f.door, "X");  // column 80 of the last row: wraps and scrolls
  EXPECT_EQ(f.door.screen.cursorRow, 23);
  EXPECT_EQ(f.door.screen.cursorColumn, 1);
  EXPECT_EQ(f.door.screen.CharAt(80, 22), 'X');
  EXPECT_EQ(f.RowTrimmed(1), "");  // "top" scrolled off
  EXPECT_EQ(f.door.screen.CharAt(1, 24), 'S');
}

TEST(Interpreter, BellSoundsWithoutMovingTheCursor) {
  DoorFixture f;
  door::LocalWrite(f.door, "a\ab");
  EXPECT_EQ(f.console.beeps, 1);
  EXPECT_EQ(f.RowTrimmed(1), "ab");
}

TEST(Interpreter, CharactersTakeTheCurrentAttribute) {
  DoorFixture f;
  door::LocalWrite(f.door, "\x1b[0;1;33;44mA\x1b[0mB");
  EXPECT_EQ(f.Attr(1, 1), 0x1E);
  EXPECT_EQ(f.Attr(2, 1), 0x07);
}

TEST(Interpreter, OverlongParametersNeverOverflow) {
  DoorFixture f;
  door::LocalWrite(f.door, "\x1b[" + std::string(600, '9') + "Cx");
  EXPECT_EQ(f.RowTrimmed(1), "x");
}

}  // namespace
