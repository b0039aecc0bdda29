/*
 * Draws all three menus from one routine. Each MenuLayout constant gives a panel's geometry,
 * heading, columns and input bar. DrawMenu clears the screen, draws the panel and corner marks,
 * and writes the heading, then the items in order, then the bar; last it places the cursor and
 * sets the input colour. Items take consecutive rows from firstItemRow, and an item with an empty
 * key keeps its row but draws nothing, which MainMenuScreen uses for the sysop item.
 */
#include "screens/menu_screens.h"

#include <array>
#include <span>
#include <string>
#include <string_view>

#include "door/console_output.h"
#include "console/cp437.h"
#include "prompts/colour_writer.h"
#include "screens/bevelled_panel.h"
#include "screens/screen_writing.h"

namespace screens {

namespace {

struct MenuItem {
  std::string_view key;
  std::string_view label;
};

// Where a menu's parts lie: the key, separator and label columns, the
// input bar (its blue strip, the "»" and the black shadow below it).
struct MenuLayout {
  Panel panel;
  std::string_view heading;
  int keyColumn;
  std::string_view separator;
  int firstItemRow;
  int barRow;
  int barFirst;
  int barLast;
  Colour chevronColour;
  int shadowFirst;
  int shadowLast;
};

constexpr int kChevronColumn = 34;
constexpr int kCursorColumn = 36;

void DrawItem(door::Door& door, const MenuLayout& m, int row, const MenuItem& item) {
  WriteAt(door, m.keyColumn, row,
          ColourCode(kWhite, kMagenta) + std::string(item.key) + " " +
              ColourCode(kLightGrey, kMagenta) + console::Cp437(m.separator) + " " +
              ColourCode(kBlack, kMagenta) + std::string(item.label));
}

void DrawMenu(door::Door& door, const MenuLayout& m, std::span<const MenuItem> items) {
  prompts::FreshScreen(door);
  DrawPanel(door, m.panel);
  DrawCornerMarks(door, m.panel);
  const std::string heading(m.heading);
  // The heading is centred on column 40 by byte count. "Main Menu" is 9 bytes, so it starts at 40
  // - 4 = 36, two rows above the first item.
  WriteAt(door, 40 - static_cast<int>(heading.size()) / 2, m.firstItemRow - 2,
          ColourCode(kWhite, kMagenta) + heading);
  int row = m.firstItemRow;
  for (const MenuItem& item : items) {
    if (!item.key.empty()) DrawItem(door, m, row, item);
    ++row;
  }
  // The input bar and its shadow.
  DrawRun(door, m.barFirst, m.barRow, m.barLast - m.barFirst + 1, " ", kWhite, kBlue);
  WriteAt(door, kChevronColumn, m.barRow,
          ColourCode(m.chevronColour, kBlue) + console::Cp437("»"));
  // One "▄" right of the bar, and a "▀" row below it shifted one column right, form the black
  // shadow. For the main menu the bar spans columns 27 to 52 and the shadow 28 to 53.
  DrawRun(door, m.barLast + 1, m.barRow, 1, "▄", kBlack, kMagenta);
  DrawRun(door, m.shadowFirst, m.barRow + 1, m.shadowLast - m.shadowFirst + 1, "▀", kBlack,
          kMagenta);
  EndArt(door, m.panel.bottom);
  // Two columns past the "»" at 34.
  door::MoveCursor(door, kCursorColumn, m.barRow);
  door::SetColour(door, kLightCyan, kBlue);
}

constexpr MenuLayout kMainMenu = {{21, 2, 58, 17}, "Main Menu", 32, "─", 6, 14, 27, 52,
                                  kWhite,          28,          53};
constexpr MenuLayout kShortMenu = {
    {21, 3, 58, 16}, "Before You Go", 32, "-", 7, 12, 26, 53, kLightBlue, 28, 54};
constexpr MenuLayout kSysopMenu = {{21, 4, 58, 19}, "Sysop Menu", 31, "─", 8, 15, 27, 52,
                                   kLightBlue,      28,           53};

}  // namespace

void MainMenuScreen(door::Door& door, bool sysopOffered) {
  const std::array<MenuItem, 6> items = {{
      {"P", "Play Nibblet"},
      {"H", "Highscores"},
      {"I", "Instructions"},
      sysopOffered ? MenuItem{"S", "Sysop Menu"} : MenuItem{"", ""},
      {"Y", "Your Info"},
      {"Q", "Quit Nibblet"},
  }};
  DrawMenu(door, kMainMenu, items);
  if (!sysopOffered) {
    // A rule across the interior keeps the other items in their rows.
    DrawRule(door, kMainMenu.firstItemRow + 3, 25, 54);
    // DrawRule moved the cursor and changed the colour after DrawMenu had set them, so both are
    // set again for the input bar.
    door::MoveCursor(door, kCursorColumn, kMainMenu.barRow);
    door::SetColour(door, kLightCyan, kBlue);
  }
}

void ShortMenuScreen(door::Door& door) {
  constexpr std::array<MenuItem, 3> kItems = {{
      {"H", "HighScores"},
      {"Y", "Your Info"},
      {"Q", "Quit to BBS"},
  }};
  DrawMenu(door, kShortMenu, kItems);
}

void SysopMenuScreen(door::Door& door) {
  constexpr std::array<MenuItem, 4> kItems = {{
      {"T", "Turns Per Day"},
      {"B", "Toggle Bells"},
      {"S", "Seclevel"},
      {"Q", "Quit to Main"},
  }};
  DrawMenu(door, kSysopMenu, kItems);
}

}  // namespace screens
