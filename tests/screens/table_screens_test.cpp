/*
 * Tests the table screens and the whole-number score text they share. Each TEST_F gets a fresh
 * working directory with a `data` directory and a remote door. It then runs one screen through
 * Show, which answers the screen's single pause with a space and returns the screen as it stood
 * when the pause began. Checks look at the text, foreground and background at column and row
 * positions. The high-score test also reads back the table written to disk, so it covers both the
 * drawing and the rebuild that precedes it.
 */
#include "screens/table_screens.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <functional>
#include <string>
#include <vector>

#include "records/records.h"
#include "screen_checks.h"
#include "support/fakes.h"
#include "support/temp_dir.h"

namespace {

using screens_test::AnswerWaits;
using screens_test::DifferencesFromCaller;
using screens_test::ShowsAt;
using screens_test::TextAt;
using testing_support::DoorFixture;

// Colour indices. Where a check takes two of them, the first is the text colour and the second the
// background.
constexpr int kBlack = 0, kMagenta = 5, kLightBlue = 9, kLightCyan = 11, kYellow = 14, kWhite = 15;

// A working directory with a `data` directory and a remote door.
class TableScreenTest : public ::testing::Test {
 protected:
  // The constructor body runs after every member is built, so `data` is created inside the working
  // directory that `work` sets up.
  TableScreenTest() {
    std::filesystem::create_directory("data");
    f.MakeRemote();
  }

  // Writes the player database: one record per (name, best score).
  void WritePlayers(const std::vector<std::pair<std::string, double>>& players) {
    // The records go into the file back to back, with no header, in the order given.
    std::string file;
    for (std::size_t i = 0; i < players.size(); ++i) {
      formats::PlayerRecord p;
      // Record numbers follow list order from 0.
      p.recordNo = static_cast<std::int16_t>(i);
      p.name = players[i].first;
      p.bestScore = players[i].second;
      // Every record gets the same date; no test here reads it back.
      p.lastPlayed = "10/05/96";
      const auto bytes = formats::PlayerToBytes(p);
      file.append(bytes.begin(), bytes.end());
    }
    work.Write("data/NIBBLET.DAT", file);
  }

  // Runs the screen, answering its pause; gives the screen as the pause began.
  console::ScreenCells Show(const std::function<void()>& show) {
    // A space answers each pause, and exactly one pause is expected per screen.
    const auto waits = AnswerWaits(f, " ", show);
    EXPECT_EQ(waits.size(), 1u);
    // With no pause, the final screen is returned so that the content checks still run and fail on
    // their own rather than index an empty list.
    if (waits.empty()) return f.door.screen;
    // An empty result means the local screen and what the sent bytes show the caller agree at the
    // moment of the pause.
    EXPECT_EQ(DifferencesFromCaller(waits[0].screen, waits[0].sent), "");
    return waits[0].screen;
  }

  testing_support::TempWorkDir work;
  DoorFixture f;
  records::Records records;
};

// Scores are truncated to whole numbers and grouped by threes with commas, so 1000.75 shows as
// 1,000 and not 1,001.
TEST(ScoreText, WholeNumberWithThousandsCommas) {
  const std::pair<double, const char*> cases[] = {
      {0, "0"},
      {100, "100"},
      {1000, "1,000"},
      {999999, "999,999"},
      {1234567, "1,234,567"},
      {1000.75, "1,000"},
  };
  for (const auto& [score, text] : cases) EXPECT_EQ(screens::ScoreText(score), text) << score;
}

// The file lists Alice 500, Bob 1234567 and Carol 1000. The screen rebuilds the table by best
// score, highest first: Bob, then Carol, then Alice. The seven remaining rows of ten keep the
// default No-One entries at 0.
TEST_F(TableScreenTest, HighScoresRebuildsFromThePlayersAndShowsTheTable) {
  WritePlayers({{"Alice", 500}, {"Bob", 1234567}, {"Carol", 1000}});
  // Starts from the default table, so every change the checks see comes from the rebuild.
  formats::DefaultHighScores(records.highScores);
  const auto s = Show([&] { screens::HighScoresScreen(f.door, records); });

  EXPECT_TRUE(ShowsAt(s, 29, 4, "H I G H   S C O R E S", kWhite, kMagenta));
  EXPECT_TRUE(ShowsAt(s, 27, 5, "─────────────────────────", kBlack, kMagenta));
  EXPECT_TRUE(TextAt(s, 10, 7, "├"));
  EXPECT_TRUE(ShowsAt(s, 20, 10, "Name", kWhite, kMagenta));
  EXPECT_TRUE(ShowsAt(s, 54, 10, "Score", kWhite, kMagenta));
  EXPECT_TRUE(ShowsAt(s, 19, 11, "──────", kBlack, kMagenta));
  EXPECT_TRUE(ShowsAt(s, 53, 11, "───────", kBlack, kMagenta));
  // Ranks 1 to 9 are one digit wide at column 14. Rank 10 has two digits and so starts one column
  // left, at 13.
  for (int k = 1; k <= 9; ++k)
    EXPECT_TRUE(ShowsAt(s, 14, 11 + k, std::to_string(k), kYellow, kMagenta));
  EXPECT_TRUE(ShowsAt(s, 13, 21, "10", kYellow, kMagenta));

  // Entry 1 white, the others light blue, "No-One" entries black; scores
  // right-aligned in 16 columns from column 50.
  EXPECT_TRUE(ShowsAt(s, 17, 12, "Bob", kWhite, kMagenta));
  EXPECT_TRUE(ShowsAt(s, 50, 12, "       1,234,567", kWhite, kMagenta));
  EXPECT_TRUE(ShowsAt(s, 17, 13, "Carol", kLightBlue, kMagenta));
  EXPECT_TRUE(ShowsAt(s, 50, 13, "           1,000", kLightBlue, kMagenta));
  EXPECT_TRUE(ShowsAt(s, 17, 14, "Alice", kLightBlue, kMagenta));
  EXPECT_TRUE(ShowsAt(s, 50, 14, "             500", kLightBlue, kMagenta));
  // Rows 15 to 21 are ranks 4 to 10, the seven default entries left after the three players.
  for (int row = 15; row <= 21; ++row) {
    EXPECT_TRUE(ShowsAt(s, 17, row, "No-One", kBlack, kMagenta));
    EXPECT_TRUE(ShowsAt(s, 50, row, "               0", kBlack, kMagenta));
  }
  // The pause marker sits on the box's bottom line at row 22 while the screen waits.
  EXPECT_TRUE(TextAt(s, 34, 22, "[■] PAUSE [■]"));
  // After the key the box's bottom line is whole again.
  EXPECT_EQ(f.door.screen.RowText(22, 34, 46), std::string(13, '\xC4'));

  // The table in memory and on disk is the rebuilt one.
  EXPECT_EQ(records.highScores.names[0], "Bob");
  // Reading the file back shows that the rebuilt order was saved, not only kept in memory.
  formats::HighScoreTable onDisk;
  formats::ReadHighScores(onDisk);
  EXPECT_EQ(onDisk.names[1], "Carol");
  EXPECT_EQ(onDisk.scores[2], 500);
}

// The dimming test compares names with case. No-one (score 20) and NO-ONE (score 10) count as
// players and keep the rank 1 and rank 2 colours. Only the default No-One at rank 3 is drawn
// black.
TEST_F(TableScreenTest, HighScoresDimsOnlyTheExactEmptyName) {
  WritePlayers({{"No-one", 20}, {"NO-ONE", 10}});
  const auto s = Show([&] { screens::HighScoresScreen(f.door, records); });
  EXPECT_TRUE(ShowsAt(s, 17, 12, "No-one", kWhite, kMagenta));
  EXPECT_TRUE(ShowsAt(s, 17, 13, "NO-ONE", kLightBlue, kMagenta));
  EXPECT_TRUE(ShowsAt(s, 17, 14, "No-One", kBlack, kMagenta));
}

// Month m sits on row 9 + m, so championNames[0] is January on row 10 and championNames[8] is
// September on row 18. Here the dimming rule looks for the other spelling: the exact No-one is
// black, while No-One stays white.
TEST_F(TableScreenTest, HallOfFameMonthsChampionsAndScores) {
  records.hallOfFame.currentMonth = "Oct";
  for (auto& name : records.hallOfFame.championNames) name = "No-one";
  records.hallOfFame.championNames[0] = "Winter King";
  records.hallOfFame.championScores[0] = 25000;
  records.hallOfFame.championNames[8] = "No-One";
  records.hallOfFame.championScores[8] = 100;
  const auto s = Show([&] { screens::HallOfFameScreen(f.door, records); });

  EXPECT_TRUE(ShowsAt(s, 25, 4, "M o n t h l y   C h a m p s", kWhite, kMagenta));
  EXPECT_TRUE(TextAt(s, 9, 7, "├"));
  EXPECT_TRUE(ShowsAt(s, 23, 8, "Name", kWhite, kMagenta));
  EXPECT_TRUE(ShowsAt(s, 53, 8, "Score", kWhite, kMagenta));
  const char* months[] = {"Jan",  "Feb", "Mar",  "Apr", "May", "June",
                          "July", "Aug", "Sept", "Oct", "Nov", "Dec"};
  for (int m = 1; m <= 12; ++m) {
    const std::string month = months[m - 1];
    // Month names end at column 15. Sept has four letters and starts at 12; May has three and
    // starts at 13.
    EXPECT_TRUE(ShowsAt(s, 16 - static_cast<int>(month.size()), 9 + m, month, kWhite, kMagenta));
  }
  EXPECT_TRUE(ShowsAt(s, 18, 10, "Winter King", kWhite, kMagenta));
  EXPECT_TRUE(ShowsAt(s, 50, 10, "          25,000", kWhite, kMagenta));
  EXPECT_TRUE(ShowsAt(s, 18, 11, "No-one", kBlack, kMagenta));
  EXPECT_TRUE(ShowsAt(s, 50, 11, "               0", kBlack, kMagenta));
  // Only the exact "No-one" is dimmed here.
  EXPECT_TRUE(ShowsAt(s, 18, 18, "No-One", kWhite, kMagenta));
  EXPECT_TRUE(ShowsAt(s, 50, 18, "             100", kWhite, kMagenta));
  EXPECT_TRUE(TextAt(s, 34, 22, "[■] PAUSE [■]"));
}

TEST_F(TableScreenTest, YourInfoLabelsAndValues) {
  records.player.name = "John Smith";
  records.player.todayScore = 1000;
  records.player.bestScore = 1234567;
  records.player.gamesToday = 3;
  records.player.gamesAllowed = 25;
  records.player.lastPlayed = "10/05/96";
  const auto s = Show([&] { screens::YourInfoScreen(f.door, records); });

  EXPECT_TRUE(ShowsAt(s, 31, 4, "Y O U R   I N F O", kWhite, kMagenta));
  EXPECT_TRUE(TextAt(s, 11, 7, "├"));
  const std::pair<const char*, const char*> lines[] = {
      {"Name", "John Smith"},    {"Today Score", "1,000"},    {"Total Score", "1,234,567"},
      {"Curr. Game", "3 of 25"}, {"Last Played", "10/05/96"},
  };
  int row = 10;
  for (const auto& [label, value] : lines) {
    EXPECT_TRUE(ShowsAt(s, 15, row, label, kYellow, kMagenta));
    EXPECT_TRUE(ShowsAt(s, 27, row, ":", kLightCyan, kMagenta));
    EXPECT_TRUE(ShowsAt(s, 33, row, value, kWhite, kMagenta));
    row += 2;
  }
  EXPECT_TRUE(TextAt(s, 33, 20, "[■] PAUSE [■]"));
}

// The whole line is centred around column 41. For No-One with score 0 the line has 15 + 6 + 3 + 1
// = 25 characters, so it starts at 41 - 12 = 29. For Jane Caller with 1,000 it has 15 + 11 + 3 + 5
// = 34 characters and starts at 24.
TEST_F(TableScreenTest, TodayHighIsCentredOnRowFive) {
  struct Case {
    std::string name;
    double score;
    int column;
  };
  // "Today's High : " + name + " - " + score; 40 characters start in column 21.
  const Case cases[] = {
      {"No-One", 0, 41 - 25 / 2},
      {"Jane Caller", 1000, 41 - 34 / 2},
      {"ABCDEFGHIJKLMNOPQRS", 100, 21},
  };
  for (const Case& c : cases) {
    // A fresh door per case, so each run starts from a blank screen and its own record of sent
    // bytes.
    DoorFixture d;
    d.MakeRemote();
    records.stats.todayHighName = c.name;
    records.stats.todayHighScore = c.score;
    const auto waits = AnswerWaits(d, " ", [&] { screens::TodayHighScreen(d.door, records); });
    ASSERT_EQ(waits.size(), 1u);
    const auto& s = waits[0].screen;
    const std::string text = "Today's High : " + c.name + " - " + screens::ScoreText(c.score);
    EXPECT_TRUE(ShowsAt(s, c.column, 5, text, kWhite, kMagenta)) << c.name;
    EXPECT_TRUE(TextAt(s, 10, 2, "█"));
    EXPECT_TRUE(TextAt(s, 33, 12, "[■] PAUSE [■]"));
    EXPECT_EQ(DifferencesFromCaller(s, waits[0].sent), "");
  }
}

}  // namespace
