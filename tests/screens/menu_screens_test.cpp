/*
 * Checks the main, short and sysop menus through one parameterised test, where each Menu value
 * gives the screen to draw and where its frame, item rows, input bar and shadow must lie. The test
 * draws the menu on a door with a remote caller and checks cells by text and colour. It then
 * echoes text into the bar and checks that the caller's terminal still matches the local screen. A
 * separate test covers the main menu without the sysop entry, where row nine becomes a rule.
 */
#include "screens/menu_screens.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "door/console_output.h"
#include "console/pc_colours.h"
#include "prompts/colour_writer.h"
#include "screen_checks.h"
#include "support/fakes.h"

namespace {

using screens_test::DifferencesFromCaller;
using screens_test::RemoteDoor;
using screens_test::Repeat;
using screens_test::ShowsAt;
using testing_support::DoorFixture;

using console::kBlack;
using console::kBlue;
using console::kLightBlue;
using console::kLightCyan;
using console::kLightGrey;
using console::kMagenta;
using console::kWhite;

// One menu entry: the row it sits on, its key letter, and the label written four columns to the
// right of the key.
struct Item {
  int row;
  const char* key;
  const char* label;
};

// Expected layout of one menu: top and bottom are the rows of the frame's █ at columns 21 and 58,
// barFirst to barLast are the blue bar's columns on barRow, and shadowFirst to shadowLast are the
// columns of the shadow on the row below it.
struct Menu {
  const char* name;
  std::function<void(door::Door&)> show;
  int top;
  int bottom;
  int keyColumn;
  const char* separator;
  std::vector<Item> items;
  int barRow;
  int barFirst;
  int barLast;
  int chevronColour;
  int shadowFirst;
  int shadowLast;
};

class MenuScreenTest : public ::testing::TestWithParam<Menu> {};

TEST_P(MenuScreenTest, ItemsInputBarAndCursor) {
  RemoteDoor f;
  const Menu& m = GetParam();
  m.show(f.door);
  const auto& s = f.door.screen;

  EXPECT_TRUE(ShowsAt(s, 21, m.top, "█", 13, kMagenta));
  EXPECT_TRUE(ShowsAt(s, 58, m.bottom, "█", 8, kMagenta));
  for (const Item& item : m.items) {
    EXPECT_TRUE(ShowsAt(s, m.keyColumn, item.row, item.key, kWhite, kMagenta)) << item.label;
    EXPECT_TRUE(ShowsAt(s, m.keyColumn + 2, item.row, m.separator, kLightGrey, kMagenta));
    EXPECT_TRUE(ShowsAt(s, m.keyColumn + 4, item.row, item.label, kBlack, kMagenta));
  }
  // The input bar: blue, the "»" in it, a black "▄" at its right end and
  // the "▀" shadow below.
  for (int column = m.barFirst; column <= m.barLast; ++column)
    EXPECT_EQ(s.AttrAt(column, m.barRow) >> 4, kBlue) << column;
  // The column just before barFirst must still be magenta, so the bar starts exactly at barFirst
  // and not further left.
  EXPECT_EQ(s.AttrAt(m.barFirst - 1, m.barRow) >> 4, kMagenta);
  EXPECT_TRUE(ShowsAt(s, 34, m.barRow, "»", m.chevronColour, kBlue));
  EXPECT_TRUE(ShowsAt(s, m.barLast + 1, m.barRow, "▄", kBlack, kMagenta));
  // The shadow is one ▀ per column, e.g. columns 28 to 53 give 26 glyphs.
  EXPECT_TRUE(ShowsAt(s, m.shadowFirst, m.barRow + 1, Repeat("▀", m.shadowLast - m.shadowFirst + 1),
                      kBlack, kMagenta));

  // The cursor waits just after the "»", and an echo lands in the bar in
  // light cyan on blue.
  EXPECT_EQ(s.cursorColumn, 36);
  EXPECT_EQ(s.cursorRow, m.barRow);
  // Compared against all bytes sent so far, both after the drawing and again below after the echo.
  EXPECT_EQ(DifferencesFromCaller(s, f.SentToCaller()), "");
  prompts::WriteCoded(f.door, "Play");
  EXPECT_TRUE(ShowsAt(s, 36, m.barRow, "Play", kLightCyan, kBlue));
  EXPECT_EQ(DifferencesFromCaller(s, f.SentToCaller()), "");
}

const std::vector<Item> kMainItems = {{6, "P", "Play Nibblet"}, {7, "H", "Highscores"},
                                      {8, "I", "Instructions"}, {9, "S", "Sysop Menu"},
                                      {10, "Y", "Your Info"},   {11, "Q", "Quit Nibblet"}};

// Each menu becomes its own test case, named by Menu::name through the last argument, so the names
// must be distinct and valid as identifiers.
INSTANTIATE_TEST_SUITE_P(
    Menus, MenuScreenTest,
    ::testing::Values(Menu{"Main", [](door::Door& d) { screens::MainMenuScreen(d, true); }, 2, 17,
                           32, "─", kMainItems, 14, 27, 52, kWhite, 28, 53},
                      Menu{"MainWithoutSysop",
                           [](door::Door& d) { screens::MainMenuScreen(d, false); },
                           2,
                           17,
                           32,
                           "─",
                           {{6, "P", "Play Nibblet"},
                            {7, "H", "Highscores"},
                            {8, "I", "Instructions"},
                            {10, "Y", "Your Info"},
                            {11, "Q", "Quit Nibblet"}},
                           14,
                           27,
                           52,
                           kWhite,
                           28,
                           53},
                      Menu{"Short",
                           screens::ShortMenuScreen,
                           3,
                           16,
                           32,
                           "-",
                           {{7, "H", "HighScores"}, {8, "Y", "Your Info"}, {9, "Q", "Quit to BBS"}},
                           12,
                           26,
                           53,
                           kLightBlue,
                           28,
                           54},
                      Menu{"Sysop",
                           screens::SysopMenuScreen,
                           4,
                           19,
                           31,
                           "─",
                           {{8, "T", "Turns Per Day"},
                            {9, "B", "Toggle Bells"},
                            {10, "S", "Seclevel"},
                            {11, "Q", "Quit to Main"}},
                           15,
                           27,
                           52,
                           kLightBlue,
                           28,
                           53}),
    [](const auto& test) { return std::string(test.param.name); });

TEST(MainMenuScreen, WithoutTheSysopRightRowNineIsARule) {
  DoorFixture f;
  screens::MainMenuScreen(f.door, false);
  // Thirty ─ fill columns 25 to 54, with blanks at 24 and 55 on either side.
  EXPECT_TRUE(ShowsAt(f.door.screen, 25, 9, Repeat("─", 30), kBlack, kMagenta));
  EXPECT_EQ(f.door.screen.RowText(9, 24, 24), " ");
  EXPECT_EQ(f.door.screen.RowText(9, 55, 55), " ");
  // On the local door the cursor is left at column 36 on bar row 14 with light cyan on blue set,
  // so whatever is typed next lands in the bar.
  EXPECT_EQ(f.door.screen.cursorColumn, 36);
  EXPECT_EQ(f.door.screen.cursorRow, 14);
  EXPECT_EQ(door::ForegroundColour(f.door), kLightCyan);
  EXPECT_EQ(door::BackgroundColour(f.door), kBlue);
}

}  // namespace
