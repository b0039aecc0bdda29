/*
 * Draws the four record screens on the magenta bevelled panel and builds the score text that the
 * bulletin also uses. Each screen starts with prompts::FreshScreen, places its texts with WriteAt
 * at fixed columns and rows, and ends on a pause prompt. The three table screens share
 * DrawTableFrame and PauseOnPanel, and two of them also share DrawColumnHeads and WriteEntry. Only
 * HighScoresScreen changes the records: it rebuilds the high-score table before reading it.
 */
#include "screens/table_screens.h"

#include <algorithm>
#include <array>
#include <string>
#include <string_view>
#include <utility>

#include "door/console_output.h"
#include "console/cp437.h"
#include "prompts/colour_writer.h"
#include "records/high_scores.h"
#include "screens/bevelled_panel.h"
#include "screens/screen_writing.h"
#include "text/number_text.h"
#include "text/string_text.h"

namespace screens {

namespace {

// Each screen's panel. Of its fields, this file reads only the bottom, through PauseOnPanel.
constexpr Panel kHighScoresPanel = {8, 1, 71, 23};
constexpr Panel kHallOfFamePanel = {7, 1, 72, 23};
constexpr Panel kYourInfoPanel = {9, 1, 70, 21};
constexpr Panel kTodayHighPanel = {10, 2, 71, 8};

// On every table screen the title is on row 4, its rule on row 5 and the divider on row 7.
constexpr int kTitleRow = 4;
constexpr int kDividerRow = 7;
// Scores fill 16 columns starting at column 50, so they end in column 65.
constexpr int kScoreColumn = 50;
constexpr int kScoreWidth = 16;

// The frame of a table screen: the panel, the spaced
// title in white underlined in black, and the divider below it.
void DrawTableFrame(door::Door& door, const Panel& panel, int titleColumn, std::string_view title,
                    int ruleFirst, int ruleLast) {
  // Callers pass a rule reaching two columns past each end of the title: "H I G H   S C O R E S"
  // is 21 characters from column 29 to 49 and is ruled from 27 to 51.
  DrawPanel(door, panel);
  WriteAt(door, titleColumn, kTitleRow, ColourCode(kWhite, kMagenta) + std::string(title));
  DrawRule(door, kTitleRow + 1, ruleFirst, ruleLast);
  DrawDivider(door, panel, kDividerRow);
}

// Column heads "Name" and "Score" in white, each underlined in black.
void DrawColumnHeads(door::Door& door, int row, int nameColumn, int scoreColumn) {
  WriteAt(door, nameColumn, row, ColourCode(kWhite, kMagenta) + "Name");
  WriteAt(door, scoreColumn, row, ColourCode(kWhite, kMagenta) + "Score");
  // Each rule reaches one column past its word on both sides. For example, "Name" at column 20
  // fills columns 20 to 23 and is ruled from 19 to 24.
  DrawRule(door, row + 1, nameColumn - 1, nameColumn + 4);
  DrawRule(door, row + 1, scoreColumn - 1, scoreColumn + 5);
}

// A name and its score on one row: the name from `nameColumn`, the score
// right-aligned in 16 columns from column 50.
void WriteEntry(door::Door& door, int row, std::string_view colourCode, int nameColumn,
                std::string_view name, double score) {
  WriteAt(door, nameColumn, row, std::string(colourCode) + std::string(name));
  // The score has no colour code of its own, so it shows in the colour that the name's code set.
  WriteAt(door, kScoreColumn, row, text::PadLeft(ScoreText(score), kScoreWidth));
}

void PauseOnPanel(door::Door& door, const Panel& panel, int column) {
  // EndArt resets the colour first. The pause is then written one row above the panel's bottom, at
  // the given column.
  EndArt(door, panel.bottom);
  door::MoveCursor(door, column, panel.bottom - 1);
  prompts::PauseOnBorder(door, kMagenta);
}

constexpr std::array<std::string_view, 12> kMonthLabels = {
    "Jan", "Feb", "Mar", "Apr", "May", "June", "July", "Aug", "Sept", "Oct", "Nov", "Dec"};

}  // namespace

// RealToText gives the digits, and AddThousands inserts the commas in place, so 1234567 becomes
// "1,234,567".
std::string ScoreText(double score) {
  std::string digits = text::RealToText(score, 10);
  text::AddThousands(digits);
  return digits;
}

void HighScoresScreen(door::Door& door, records::Records& records) {
  prompts::FreshScreen(door);
  // The table is rebuilt before any drawing, so the rows below read what was just filled in. This
  // is why records is not const here.
  records::RebuildHighScores(door, records);
  DrawTableFrame(door, kHighScoresPanel, 29, "H I G H   S C O R E S", 27, 51);
  DrawColumnHeads(door, 10, 20, 54);
  const formats::HighScoreTable& table = records.highScores;
  for (int k = 1; k <= formats::kHighScoreEntries; ++k) {
    // Entries start on row 12, below the heads on row 10 and their rule on row 11.
    const int row = 11 + k;
    const std::string rank = std::to_string(k);
    // Ranks end in column 14: "1" starts at column 14 and "10" at column 13.
    WriteAt(door, 15 - static_cast<int>(rank.size()), row, ColourCode(kYellow, kMagenta) + rank);
    const std::string& name = table.names[k - 1];
    // An empty slot, named formats::kNoOne, is dimmed to black on the magenta panel. The leader is
    // white and the rest are light blue.
    const std::string colour = name == formats::kNoOne ? ColourCode(kBlack, kMagenta)
                               : k == 1                ? ColourCode(kWhite, kMagenta)
                                                       : ColourCode(kLightBlue, kMagenta);
    WriteEntry(door, row, colour, 17, name, table.scores[k - 1]);
  }
  PauseOnPanel(door, kHighScoresPanel, 34);
}

void HallOfFameScreen(door::Door& door, const records::Records& records) {
  prompts::FreshScreen(door);
  DrawTableFrame(door, kHallOfFamePanel, 25, "M o n t h l y   C h a m p s", 23, 53);
  DrawColumnHeads(door, 8, 23, 53);
  const formats::HallOfFameRecord& hall = records.hallOfFame;
  for (int m = 1; m <= formats::kMonths; ++m) {
    const int row = 9 + m;
    // kMonthLabels holds 12 entries, so formats::kMonths must be no more than 12.
    const std::string_view month = kMonthLabels[m - 1];
    // Month labels end in column 15: "Jan" starts at column 13 and "Sept" at column 12.
    WriteAt(door, 16 - static_cast<int>(month.size()), row,
            ColourCode(kWhite, kMagenta) + std::string(month));
    const std::string& name = hall.championNames[m - 1];
    const std::string colour =
        name == formats::kNoChampion ? ColourCode(kBlack, kMagenta) : ColourCode(kWhite, kMagenta);
    WriteEntry(door, row, colour, 18, name, hall.championScores[m - 1]);
  }
  PauseOnPanel(door, kHallOfFamePanel, 34);
}

void YourInfoScreen(door::Door& door, const records::Records& records) {
  prompts::FreshScreen(door);
  DrawTableFrame(door, kYourInfoPanel, 31, "Y O U R   I N F O", 29, 49);
  DrawCornerMarks(door, kYourInfoPanel);
  const formats::PlayerRecord& player = records.player;
  const std::array<std::pair<std::string_view, std::string>, 5> lines = {{
      {"Name", player.name},
      {"Today Score", ScoreText(player.todayScore)},
      {"Total Score", ScoreText(player.bestScore)},
      {"Curr. Game",
       text::LongToText(player.gamesToday) + " of " + text::LongToText(player.gamesAllowed)},
      {"Last Played", player.lastPlayed},
  }};
  // The five lines go on rows 10, 12, 14, 16 and 18, with the label at column 15, the colon at 27
  // and the value at 33.
  int row = 10;
  for (const auto& [label, value] : lines) {
    WriteAt(door, 15, row, ColourCode(kYellow, kMagenta) + std::string(label));
    WriteAt(door, 27, row, ColourCode(kLightCyan, kMagenta) + ":");
    WriteAt(door, 33, row, ColourCode(kWhite, kMagenta) + value);
    row += 2;
  }
  PauseOnPanel(door, kYourInfoPanel, 33);
}

void TodayHighScreen(door::Door& door, const records::Records& records) {
  prompts::FreshScreen(door);
  DrawPanel(door, kTodayHighPanel);
  DrawCornerMarks(door, kTodayHighPanel);
  const std::string high = "Today's High : " + records.stats.todayHighName + " - " +
                           ScoreText(records.stats.todayHighScore);
  // The text is centred on column 41, so a 30-character text starts at column 26.
  const int width = static_cast<int>(high.size());
  // A text too long to centre starts in column 1 rather than off the screen.
  WriteAt(door, std::max(1, 41 - width / 2), 5,
          ColourCode(kWhite, kMagenta) + high + ColourCode(kWhite, kBlack));
  // The pause prompt comes after seven new lines and 32 blanks, below the text written on row 5.
  prompts::NewLines(door, 7);
  prompts::WriteCoded(door, std::string(32, ' '));
  prompts::PausePrompt(door);
}

}  // namespace screens
