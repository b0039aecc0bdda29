/*
 * Checks the two-page instructions screen by running it on a fake door whose clock answers each
 * key wait with a space. The screen and the caller's bytes are captured as each wait begins. Each
 * page must carry the title and rule, end in a pause prompt and look the same on the caller's
 * terminal. Page one must also show the extra-life points with thousands separators.
 */
#include "screens/instructions_screen.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "console/cp437.h"
#include "screen_checks.h"
#include "support/fakes.h"

namespace {

using screens_test::AnswerWaits;
using screens_test::DifferencesFromCaller;
using screens_test::ShowsAt;
using screens_test::TextAt;
using testing_support::DoorFixture;

constexpr int kBlack = 0, kCyan = 3, kLightBlue = 9, kLightCyan = 11, kYellow = 14;

// The first column of a row's text.
int FirstColumn(const console::ScreenCells& s, int row) {
  const std::string text = s.RowText(row);
  const auto first = text.find_first_not_of(' ');
  // Turns the 0-based index of the first non-blank into a 1-based column; an all-blank row gives
  // 0.
  return first == std::string::npos ? 0 : static_cast<int>(first) + 1;
}

struct InstructionsRun {
  std::vector<screens_test::WaitSnapshot> pages;
};

InstructionsRun ShowInstructions(DoorFixture& f, double extraLifePoints) {
  records::Records records;
  records.stats.extraLifePoints = extraLifePoints;
  // The two spaces answer the two pauses in turn, one key per wait, and records is captured by
  // reference and lives until the screen returns.
  return {AnswerWaits(f, "  ", [&] { screens::InstructionsScreen(f.door, records); })};
}

TEST(InstructionsScreen, TwoPagesEachEndedByAPause) {
  DoorFixture f;
  f.MakeRemote();
  const auto run = ShowInstructions(f, 1000);
  ASSERT_EQ(run.pages.size(), 2u);
  for (const auto& page : run.pages) {
    const auto& s = page.screen;
    EXPECT_TRUE(ShowsAt(s, 35, 1, "Nibblet v1.0", kYellow, kBlack));
    EXPECT_TRUE(ShowsAt(s, 34, 2, "──────────────", kLightBlue, kBlack));
    EXPECT_EQ(DifferencesFromCaller(s, page.sent), "");
  }
  EXPECT_TRUE(TextAt(run.pages[0].screen, 35, 21, "[■] PAUSE [■]"));
  EXPECT_TRUE(TextAt(run.pages[1].screen, 35, 18, "[■] PAUSE [■]"));
  // Both typed spaces were consumed, so no key is left over for a later wait.
  EXPECT_EQ(f.console.keys.size(), 0u);
}

TEST(InstructionsScreen, PageOneNotesAndTheExtraLifeLine) {
  DoorFixture f;
  const auto run = ShowInstructions(f, 1000);
  ASSERT_EQ(run.pages.size(), 2u);
  const auto& s = run.pages[0].screen;
  // Centring counts the visible characters only: 23 of them, 29 blanks.
  EXPECT_TRUE(ShowsAt(s, 30, 8, "A few notes on Nibblet", kCyan, kBlack));
  // The colon at 52 is the 23rd character counting from column 30 (30 + 22) and has its own
  // colour.
  EXPECT_TRUE(ShowsAt(s, 52, 8, ":", kLightCyan, kBlack));
  EXPECT_TRUE(ShowsAt(s, FirstColumn(s, 10), 10, "∙ ", kYellow, kBlack));
  EXPECT_NE(s.RowText(10).find(console::Cp437("There are no 'Power Pellets', more fun without!")),
            std::string::npos);
  EXPECT_NE(s.RowText(15).find("you contimue to move until you change"), std::string::npos);

  // "... for every 1,000" with the number in yellow, then " points you earn."
  const std::string line13 = s.RowText(18);
  const auto number = line13.find("1,000");
  ASSERT_NE(number, std::string::npos);
  // find gives a 0-based index, so the last digit sits at index number + 4 when the number ends
  // the row, and its 1-based start column is number + 1.
  EXPECT_EQ(line13.find_last_not_of(' '), number + 4);
  EXPECT_TRUE(ShowsAt(s, static_cast<int>(number) + 1, 18, "1,000", kYellow, kBlack));
  EXPECT_NE(line13.find("You begin with 3 lives and earn an additional life for every"),
            std::string::npos);
  const int next = FirstColumn(s, 19);
  // " points you earn." is 17 visible characters: 32 blanks, then its own.
  EXPECT_EQ(next, 34);
  EXPECT_TRUE(ShowsAt(s, next, 19, "points you earn", kCyan, kBlack));
  // "points you earn" has 15 characters, so the full stop in its own colour lies at column 34 + 15
  // = 49.
  EXPECT_TRUE(ShowsAt(s, next + 15, 19, ".", kLightCyan, kBlack));
}

TEST(InstructionsScreen, ExtraLifePointsAreShownWithThousandsCommas) {
  DoorFixture f;
  const auto run = ShowInstructions(f, 12500);
  ASSERT_EQ(run.pages.size(), 2u);
  EXPECT_NE(run.pages[0].screen.RowText(18).find("every 12,500"), std::string::npos);
}

TEST(InstructionsScreen, PageTwo) {
  DoorFixture f;
  const auto run = ShowInstructions(f, 1000);
  ASSERT_EQ(run.pages.size(), 2u);
  const auto& s = run.pages[1].screen;
  EXPECT_TRUE(ShowsAt(s, 27, 4, "A few more notes on Nibblet", kCyan, kBlack));
  EXPECT_NE(s.RowText(6).find("Dots are worth 1 point each."), std::string::npos);
  EXPECT_NE(s.RowText(9).find("Nibblet ships with 50 stock mazes"), std::string::npos);
  const std::string start = "When at the beginning of a level, press a directional key to start!";
  // The 67-character line is centred on column 40: 67 / 2 = 33 in integer division, so it starts
  // at 40 - 33 + 1 = 8.
  EXPECT_TRUE(ShowsAt(s, 40 - static_cast<int>(start.size()) / 2 + 1, 14, start, kYellow, kBlack));
  EXPECT_TRUE(ShowsAt(s, 51, 16, "Enjoy!", kLightBlue, kBlack));
  EXPECT_EQ(FirstColumn(s, 16), 51);
}

}  // namespace
