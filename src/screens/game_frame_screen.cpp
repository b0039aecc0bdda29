// The frame around the maze: two tall panels on magenta, the left one with
// the round and the high scores and the keys, the right one with the dots
// left, the score, the cast and the lives. The maze itself lies between
// them, in columns 21 to 60.
#include "screens/game_frame_screen.h"

#include <array>
#include <string>
#include <string_view>

#include "console/cp437.h"
#include "prompts/colour_writer.h"
#include "screens/screen_writing.h"
#include "version.h"

namespace screens {

namespace {

constexpr int kFrameTop = 1;
constexpr int kFrameBottom = 23;
constexpr int kPanelWidth = 18;
constexpr int kLeftPanel = 2;
constexpr int kRightPanel = 62;

// One row of a tall panel: the edge, the inner box's sides and what lies
// between them, all on magenta.
struct PanelRow {
  std::string_view leftSide;
  std::string_view between;
  std::string_view rightSide;
  Colour leftColour;
  Colour betweenColour;
};

void DrawTallPanelRow(door::Door& door, int first, int row, const PanelRow& r) {
  std::string coded = ColourCode(kLightMagenta, kMagenta) + console::Cp437("▌");
  coded += ColourCode(r.leftColour, kMagenta) + console::Cp437(r.leftSide);
  coded += ColourCode(r.betweenColour, kMagenta);
  const std::string between = console::Cp437(r.between);
  for (int i = 0; i < kPanelWidth - 4; ++i) coded += between;
  coded += ColourCode(kBlack, kMagenta) + console::Cp437(r.rightSide);
  coded += ColourCode(kDarkGrey, kMagenta) + console::Cp437("▐");
  WriteAt(door, first, row, coded);
}

void DrawTallPanel(door::Door& door, int first) {
  DrawTallPanelRow(door, first, kFrameTop, {"┌", "─", "┐", kLightMagenta, kLightMagenta});
  for (int row = kFrameTop + 1; row < kFrameBottom; ++row)
    DrawTallPanelRow(door, first, row, {"│", " ", "│", kLightMagenta, kLightMagenta});
  DrawTallPanelRow(door, first, kFrameBottom, {"└", "─", "┘", kLightMagenta, kBlack});
}

// The boxes the game writes its numbers into: "[", ten blanks, "]".
constexpr std::array<Label, 6> kValueBoxes = {{
    {5, 4, kLightMagenta, kMagenta, "[          ]"},
    {5, 8, kLightMagenta, kMagenta, "[          ]"},
    {5, 12, kLightMagenta, kMagenta, "[          ]"},
    {65, 4, kLightMagenta, kMagenta, "[          ]"},
    {65, 7, kLightMagenta, kMagenta, "[          ]"},
    {65, 20, kLightMagenta, kMagenta, "[          ]"},
}};

constexpr std::array<Label, 22> kFrameLabels = {{
    // Left panel: the round and the two high scores.
    {5, 3, kBlack, kMagenta, "Round Number"},
    {5, 6, kBlack, kMagenta, "Today's"},
    {7, 7, kBlack, kMagenta, "HighScore"},
    {5, 10, kBlack, kMagenta, "Month's"},
    {7, 11, kBlack, kMagenta, "HighScore"},
    // Left panel: the keys.
    {6, 14, kBlack, kMagenta, "Movement"},
    {10, 15, kWhite, kMagenta, "Up"},
    {12, 16, kWhite, kMagenta, "Right"},
    {10, 17, kWhite, kMagenta, "Down"},
    {6, 17, kWhite, kMagenta, "↑"},
    {6, 18, kWhite, kMagenta, "└───Left"},
    {9, 19, kWhite, kMagenta, "- Quit"},
    // Right panel: the dots left, the score, the lives.
    {66, 3, kBlack, kMagenta, "Dots Left"},
    {68, 6, kBlack, kMagenta, "Score"},
    {66, 19, kBlack, kMagenta, "Lives Left"},
    // Right panel: the cast.
    {64, 9, kBlack, kMagenta, "■"},
    {65, 9, kLightMagenta, kMagenta, "["},
    {67, 9, kWhite, kMagenta, "The Cast"},
    {76, 9, kLightMagenta, kMagenta, "]"},
    {77, 9, kBlack, kMagenta, "■"},
    // Both panels: the name and the version.
    {7, 21, kWhite, kMagenta, "Nibblet!"},
    {67, 21, kWhite, kMagenta, "Nibblet!"},
}};

constexpr std::array<Label, 14> kCastList = {{
    {67, 11, kWhite, kBlack, "► "},
    {69, 11, kLightBlue, kBlack, "Nibblet"},
    {67, 12, kLightMagenta, kBlack, "Ω "},
    {69, 12, kLightBlue, kBlack, "Pinky"},
    {67, 13, kLightRed, kBlack, "Ω "},
    {69, 13, kLightBlue, kBlack, "Stinky"},
    {67, 14, kLightCyan, kBlack, "Ω "},
    {69, 14, kLightBlue, kBlack, "Sleazy"},
    {67, 15, kLightGreen, kBlack, "Ω "},
    {69, 15, kLightBlue, kBlack, "Cheezy"},
    {67, 16, kWhite, kBlack, "∙ "},
    {69, 16, kLightBlue, kBlack, "Dot"},
    {8, 22, kWhite, kMagenta, "v " NIBBLET_VERSION},
    {68, 22, kWhite, kMagenta, "v " NIBBLET_VERSION},
}};

// "■" marks around the name and the version, on rows 21 and 22.
constexpr std::array<int, 4> kMarkColumns = {5, 16, 65, 76};

// A key cap: the key black on light grey, lit by a white "▐" on its left
// and shadowed by a dark grey "▌" on its right.
struct KeyCap {
  int column;
  int row;
  char key;
};

constexpr std::array<KeyCap, 5> kKeyCaps = {{
    {8, 15, '8'},
    {6, 16, '4'},
    {10, 16, '6'},
    {8, 17, '2'},
    {7, 19, 'Q'},
}};

void DrawKeyCap(door::Door& door, const KeyCap& cap) {
  WriteAt(door, cap.column - 1, cap.row,
          ColourCode(kWhite, kMagenta) + console::Cp437("▐") + ColourCode(kBlack, kLightGrey) +
              cap.key + ColourCode(kDarkGrey, kMagenta) + console::Cp437("▌"));
}

}  // namespace

void GameFrameScreen(door::Door& door) {
  prompts::FreshScreen(door);
  DrawTallPanel(door, kLeftPanel);
  DrawTallPanel(door, kRightPanel);
  // The cast's black inset and the divider below it.
  for (int row = 10; row <= 17; ++row) DrawRun(door, 65, row, 12, " ", kBlack, kBlack);
  WriteAt(door, kRightPanel + 1, 18,
          ColourCode(kLightMagenta, kMagenta) + console::Cp437("├") +
              ColourCode(kBlack, kMagenta) + console::Cp437("──────────────┤"));
  WriteLabels(door, kValueBoxes);
  WriteLabels(door, kFrameLabels);
  WriteLabels(door, kCastList);
  for (const KeyCap& cap : kKeyCaps) DrawKeyCap(door, cap);
  for (const int column : kMarkColumns)
    for (const int row : {21, 22}) WriteLabel(door, {column, row, kLightMagenta, kMagenta, "■"});
  EndArt(door, kFrameBottom);
}

}  // namespace screens
