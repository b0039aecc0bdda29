/*
 * Shows the league table to callers and writes the same standing as an ANSI bulletin. LeagueScreen
 * places fixed columns inside the door's magenta panel. LeagueBulletin builds CR LF text with raw
 * ANSI colour sequences, and WriteLeagueBulletin stores it under kLeagueBulletinFile.
 */
#include "league/league_screen.h"

#include <cstring>

#include "door/console_output.h"
#include "console/cp437.h"
#include "os/files.h"
#include "prompts/colour_writer.h"
#include "screens/bevelled_panel.h"
#include "screens/screen_writing.h"
#include "screens/table_screens.h"
#include "text/string_text.h"

namespace league {
namespace {

using namespace screens;

constexpr Panel kLeaguePanel = {3, 1, 78, 23};
constexpr int kFirstEntryRow = 9;
constexpr int kRankEnd = 8;  // the rank ends in this column
constexpr int kNameColumn = 10;
constexpr int kBoardColumn = 42;
constexpr std::size_t kBoardWidth = 20;
// Scores are right-aligned in kScoreWidth columns, so they fill columns 63 to 75.
constexpr int kScoreColumn = 63;
constexpr int kScoreWidth = 13;

// Cuts by bytes, which for CP437 text is also by columns.
std::string Cut(const std::string& text, std::size_t width) {
  return text.size() > width ? text.substr(0, width) : text;
}

}  // namespace

void LeagueScreen(door::Door& door, const records::LeagueStanding& standing) {
  prompts::FreshScreen(door);
  DrawPanel(door, kLeaguePanel);
  WriteAt(door, 31, 3, ColourCode(kWhite, kMagenta) + "L E A G U E   T A B L E");
  DrawRule(door, 4, 29, 55);
  const std::string subtitle = standing.league + " " + console::Cp437("·") + " " + standing.month;
  // The subtitle is centred on column 41 and never starts left of column 6: a 20-byte subtitle
  // starts at 31.
  WriteAt(door, std::max(6, 41 - static_cast<int>(subtitle.size()) / 2), 5,
          ColourCode(kYellow, kMagenta) + Cut(subtitle, 68));
  DrawDivider(door, kLeaguePanel, 6);
  WriteAt(door, kNameColumn, 7, ColourCode(kWhite, kMagenta) + "Name");
  WriteAt(door, kBoardColumn, 7, ColourCode(kWhite, kMagenta) + "Board");
  // "Score" starts at column 71, so it ends in column 75 as the padded scores do.
  WriteAt(door, kScoreColumn + kScoreWidth - 5, 7, ColourCode(kWhite, kMagenta) + "Score");
  DrawRule(door, 8, kNameColumn - 1, kNameColumn + 4);
  DrawRule(door, 8, kBoardColumn - 1, kBoardColumn + 5);
  DrawRule(door, 8, kScoreColumn + kScoreWidth - 6, kScoreColumn + kScoreWidth - 1);
  if (standing.rows.empty())
    WriteAt(door, kNameColumn, kFirstEntryRow,
            ColourCode(kBlack, kMagenta) + "No league scores yet this month.");
  int row = kFirstEntryRow;
  for (std::size_t k = 0; k < standing.rows.size(); ++k, ++row) {
    const records::LeagueTableRow& entry = standing.rows[k];
    const std::string rank = std::to_string(k + 1);
    // Ranks are right-aligned on column 8: rank 1 is written at column 8 and rank 10 at column 7.
    WriteAt(door, kRankEnd + 1 - static_cast<int>(rank.size()), row,
            ColourCode(kYellow, kMagenta) + rank);
    // The leader's name and score are in white, all others in light blue.
    const std::string colour =
        k == 0 ? ColourCode(kWhite, kMagenta) : ColourCode(kLightBlue, kMagenta);
    WriteAt(door, kNameColumn, row, colour + entry.name);
    WriteAt(door, kBoardColumn, row, ColourCode(kLightCyan, kMagenta) + Cut(entry.board, kBoardWidth));
    WriteAt(door, kScoreColumn, row,
            colour + text::PadLeft(ScoreText(static_cast<double>(entry.score)), kScoreWidth));
  }
  if (!standing.champions.empty()) {
    // The first champion is the latest month, since KeepChampions writes the champions file newest
    // first.
    const records::LeagueChampionRow& last = standing.champions.front();
    WriteAt(door, kNameColumn, 21,
            ColourCode(kLightCyan, kMagenta) + "Champion of " + last.month + ": " +
                Cut(last.name + " - " + last.board, 40));
  }
  EndArt(door, kLeaguePanel.bottom);
  // The cursor waits one row above the panel's bottom edge for the pause.
  door::MoveCursor(door, 34, kLeaguePanel.bottom - 1);
  prompts::PauseOnBorder(door, kMagenta);
}

std::string LeagueBulletin(const records::LeagueStanding& standing) {
  auto colour = [](std::uint8_t attribute) { return caller::AnsiColourSequence(attribute); };
  const std::string rule = console::Cp437(text::RepeatText("═", 66));
  // The bulletin starts by resetting attributes and clearing the screen.
  std::string out = "\x1b[0m\x1b[2J";
  // Each line ends in a reset before its CR LF, so no colour carries over into the next line.
  out += colour(0x09) + "  " + rule + "\x1b[0m\r\n";
  out += colour(0x0F) + "  Nibblet League " + colour(0x08) + console::Cp437("·") + colour(0x0E) +
         " " + standing.league + " " + colour(0x08) + console::Cp437("·") + colour(0x0B) + " " +
         standing.month + "\x1b[0m\r\n";
  out += colour(0x09) + "  " + rule + "\x1b[0m\r\n";
  for (std::size_t k = 0; k < standing.rows.size(); ++k) {
    const records::LeagueTableRow& entry = standing.rows[k];
    // Name and board are cut, then padded to 30 and 20 columns, so every score lands in the same
    // column.
    std::string name = Cut(entry.name, 30);
    name.resize(30, ' ');
    std::string board = Cut(entry.board, kBoardWidth);
    board.resize(kBoardWidth, ' ');
    out += colour(0x0F) + text::PadLeft(std::to_string(k + 1), 4) + "  " +
           colour(k == 0 ? 0x0F : 0x09) + name + " " + colour(0x0B) + board + " " +
           colour(k == 0 ? 0x0F : 0x09) +
           text::PadLeft(ScoreText(static_cast<double>(entry.score)), 13) + "\x1b[0m\r\n";
  }
  // The empty-table message comes after the heading rules, in place of the rows.
  if (standing.rows.empty()) out += colour(0x08) + "  No league scores yet this month.\x1b[0m\r\n";
  if (!standing.champions.empty()) {
    const records::LeagueChampionRow& last = standing.champions.front();
    out += "\r\n" + colour(0x0B) + "  Champion of " + last.month + ": " + colour(0x0F) + last.name +
           colour(0x08) + " - " + colour(0x0B) + last.board + "\x1b[0m\r\n";
  }
  out += colour(0x09) + "  " + rule + "\x1b[0m\r\n";
  return out;
}

std::string WriteLeagueBulletin(const records::LeagueStanding& standing) {
  const int error = os::ReplaceWholeFile(kLeagueBulletinFile, LeagueBulletin(standing));
  // The failure is returned as text, for the caller to report.
  if (error != 0)
    return "cannot write '" + os::HostPath(kLeagueBulletinFile) + "': " + std::strerror(error);
  return {};
}

}  // namespace league
