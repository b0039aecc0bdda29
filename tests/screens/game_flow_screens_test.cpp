/*
 * Checks the game's full-screen pictures on a fake door. First it checks that the caller's
 * terminal, fed the bytes sent, shows the local screen at every wait for a key. Then, screen by
 * screen, it checks where texts, colours, boxes and art land. AnswerWaits runs a screen with the
 * given keys to answer its waits and returns, for each wait, a snapshot of the screen and of the
 * bytes sent so far. Overlays drawn over a board filled by FillBoard must leave it intact outside
 * their panel, the play-again screen must take only its allowed keys, and notices either pause
 * three rows below their panel or return without waiting.
 */
#include "screens/game_flow_screens.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <functional>
#include <string>
#include <tuple>

#include "console/cp437.h"
#include "screen_checks.h"
#include "screens/bevelled_panel.h"
#include "screens/game_frame_screen.h"
#include "screens/opening_screen.h"
#include "screens/screen_writing.h"
#include "support/fakes.h"

namespace {

using screens_test::AnswerWaits;
using screens_test::DifferencesFromCaller;
using screens_test::RemoteDoor;
using screens_test::Repeat;
using screens_test::ShowsAt;
using screens_test::TextAt;
using testing_support::DoorFixture;

// The PC colours as the screens name them.
using namespace screens;  // NOLINT: kBlack, kRed, ... read like the screens' own code

// The foreground is in the low four bits of a PC attribute and the background in the high bits;
// for example, attribute 0x5D gives foreground 13 and background 5.
int Fg(const console::ScreenCells& s, int column, int row) {
  return s.AttrAt(column, row) & 15;
}
int Bg(const console::ScreenCells& s, int column, int row) {
  return s.AttrAt(column, row) >> 4;
}

// ---------------------------------------------------------------------------
// The caller sees the local screen: every screen, at each of its waits for a
// key and once it has finished, in a terminal fed with the caller's bytes.

struct ScreenRun {
  const char* name;
  // show draws the screen, and keys holds what the caller types, in order. keys is empty for
  // screens that never wait.
  std::function<void(door::Door&)> show;
  std::string keys;
  // The plain pause prompt erases itself locally while the caller's terminal
  // only steps back; after it the pictures are compared at the wait alone.
  bool comparedAtEnd;
};

class CallerSeesLocalScreen : public ::testing::TestWithParam<ScreenRun> {};

TEST_P(CallerSeesLocalScreen, AtEveryWaitAndAtTheEnd) {
  RemoteDoor f;
  const ScreenRun& run = GetParam();
  screens_test::FillBoard(f);
  // Each wait is compared with what had been sent up to that moment, so a picture that reaches the
  // caller only after a later key still fails.
  const auto waits = AnswerWaits(f, run.keys, [&] { run.show(f.door); });
  for (const auto& wait : waits) EXPECT_EQ(DifferencesFromCaller(wait.screen, wait.sent), "");
  if (run.comparedAtEnd) {
    EXPECT_EQ(DifferencesFromCaller(f.door.screen, f.SentToCaller()), "");
  }
}

// Opening, NoGamesLeft and NoTimeLeft end in the plain pause, so only their wait is compared.
// PlayAgain gets an x, which it ignores, before its y.
INSTANTIATE_TEST_SUITE_P(
    GameFlow, CallerSeesLocalScreen,
    ::testing::Values(ScreenRun{"Opening", screens::OpeningScreen, " ", false},
                      ScreenRun{"GameFrame", screens::GameFrameScreen, "", true},
                      ScreenRun{"LevelCompleted", screens::LevelCompletedScreen, " ", true},
                      ScreenRun{"GameOver", screens::GameOverScreen, " ", true},
                      ScreenRun{"PlayAgain", [](door::Door& d) { screens::PlayAgainScreen(d); },
                                "xy", true},
                      ScreenRun{"NoGamesLeft", screens::NoGamesLeftScreen, " ", false},
                      ScreenRun{"NoTimeLeft", screens::NoTimeLeftScreen, " ", false},
                      ScreenRun{"MonthlyRollover", screens::MonthlyRolloverScreen, "", true},
                      ScreenRun{"WritingBulletins", screens::WritingBulletinsScreen, "", true}),
    [](const auto& test) { return std::string(test.param.name); });

TEST(CallerSeesLocalScreenCheck, NoticesAPictureTheCallerDidNotGet) {
  RemoteDoor f;
  screens::WritingBulletinsScreen(f.door);
  const std::string sent = f.SentToCaller();
  // Sending half the bytes leaves part of the picture undelivered, so the comparison must report a
  // difference; without this check, the tests above could pass on any output.
  EXPECT_NE(DifferencesFromCaller(f.door.screen, sent.substr(0, sent.size() / 2)), "");
}

// ---------------------------------------------------------------------------
// The opening screen.

TEST(OpeningScreen, NameBandsPictureCreditAndPause) {
  RemoteDoor f;
  // The caller's terminal answers the request after the picture at once.
  f.line->answersPositionRequests = true;
  f.door.session.terminalAnswers = true;
  const auto waits = AnswerWaits(f, " ", [&] { screens::OpeningScreen(f.door); });
  ASSERT_EQ(waits.size(), 1u);
  const auto& s = waits[0].screen;

  // The name: three rows from column 13, top row grey and white, middle row
  // cyan and light cyan, bottom row blue and light blue; "v1.0" after it.
  const int rowColours[3][2] = {{kLightGrey, kWhite}, {3, kLightCyan}, {kBlue, kLightBlue}};
  // For rows 2 to 4: nothing may stand left of column 13, a letter must start at 13, and at least
  // ten cells up to column 46 must be lettered, each in one of its row's two colours.
  for (int r = 0; r < 3; ++r) {
    const int row = 2 + r;
    EXPECT_NE(s.CharAt(13, row), ' ') << row;
    for (int column = 1; column < 13; ++column) EXPECT_EQ(s.CharAt(column, row), ' ');
    int lettered = 0;
    for (int column = 13; column <= 46; ++column) {
      if (s.CharAt(column, row) == ' ') continue;
      ++lettered;
      EXPECT_TRUE(Fg(s, column, row) == rowColours[r][0] || Fg(s, column, row) == rowColours[r][1])
          << column << "," << row;
    }
    EXPECT_GE(lettered, 10);
  }
  // The version follows the name on the name's bottom row.
  EXPECT_TRUE(ShowsAt(s, 48, 4, "v1.0", kWhite, kBlack));

  // The two bands.
  for (const int top : {5, 20}) {
    // Each band takes three rows: upper half blocks in light magenta, a magenta middle row, and
    // lower half blocks in dark grey, all 79 columns wide.
    EXPECT_TRUE(ShowsAt(s, 1, top, Repeat("▄", 79), kLightMagenta, kBlack));
    for (int column = 1; column <= 79; ++column) EXPECT_EQ(Bg(s, column, top + 1), kMagenta);
    EXPECT_TRUE(ShowsAt(s, 1, top + 2, Repeat("▀", 79), kDarkGrey, kBlack));
  }
  // The credit line, centred on row 21 in light magenta on magenta.
  const std::string credit = f.door.screen.RowText(21, 1, 79);
  const auto first = credit.find_first_not_of(' ');
  const auto last = credit.find_last_not_of(' ');
  ASSERT_NE(first, std::string::npos);
  // first and last are zero-based, so their midpoint plus one gives the centre column. Text in
  // columns 30 to 50 gives (29 + 49) / 2 + 1 = 40.
  EXPECT_LE(std::abs(static_cast<int>(first + last) / 2 + 1 - 40), 1);
  // The attribute packs the background times 16 plus the foreground.
  for (auto i = first; i <= last; ++i)
    EXPECT_EQ(s.AttrAt(static_cast<int>(i) + 1, 21), kLightMagenta + 16 * kMagenta);

  // The picture: the yellow disc in columns 8-26, the white dots, the blue
  // ghost in columns 36-50 with its white mouth.
  auto cellsOf = [&](int colour, int bg, int from, int to) {
    // Counts the non-blank cells in rows 9 to 18, from column from to column to, whose foreground
    // and background both match.
    int count = 0;
    for (int row = 9; row <= 18; ++row)
      for (int column = from; column <= to; ++column)
        if (s.CharAt(column, row) != ' ' && Fg(s, column, row) == colour &&
            Bg(s, column, row) == bg)
          ++count;
    return count;
  };
  EXPECT_GT(cellsOf(kYellow, kBlack, 8, 26), 100);
  // The disc must stay inside columns 8 to 26: no yellow-on-black cell may lie to its left or
  // right.
  EXPECT_EQ(cellsOf(kYellow, kBlack, 1, 7) + cellsOf(kYellow, kBlack, 27, 80), 0);
  // Colour 1 is the ghost's blue, and none of it may fall outside columns 36 to 50.
  EXPECT_GT(cellsOf(1, kBlack, 36, 50), 100);
  EXPECT_EQ(cellsOf(1, kBlack, 1, 35) + cellsOf(1, kBlack, 51, 80), 0);
  // Each group of dots needs at least four white cells, on black or on the ghost's blue.
  for (const auto& [from, to] : {std::pair{30, 35}, std::pair{50, 53}, std::pair{68, 71}})
    EXPECT_GE(cellsOf(kWhite, kBlack, from, to) + cellsOf(kWhite, kBlue, from, to), 4) << from;
  for (int row = 9; row <= 18; ++row) {
    for (int column = 1; column <= 80; ++column) {
      // Columns 30 to 53 cover the first dots, the ghost and the second dots, and columns 68 to 71
      // the last dots; every other cell in rows 9 to 18 must be blank.
      const bool inPicture = (column >= 8 && column <= 26) || (column >= 30 && column <= 53) ||
                             (column >= 68 && column <= 71);
      if (!inPicture) {
        EXPECT_EQ(s.CharAt(column, row), ' ') << column << "," << row;
      }
    }
  }
  int mouthRow = 0;
  // The mouth's row is searched for rather than fixed, and if several rows match, the last one
  // wins.
  for (int row = 9; row <= 18; ++row)
    if (s.RowText(row, 36, 50).find("/\\/\\/\\") != std::string::npos) mouthRow = row;
  ASSERT_NE(mouthRow, 0);
  // Turns the zero-based find offset back into a screen column.
  const auto mouth = static_cast<int>(s.RowText(mouthRow, 36, 50).find("/\\/\\/\\")) + 36;
  EXPECT_TRUE(ShowsAt(s, mouth, mouthRow, "/\\/\\/\\", kWhite, kBlue));

  // The pause prompt starts at (33, 23).
  EXPECT_TRUE(TextAt(s, 33, 23, "[■] PAUSE [■]"));
  EXPECT_TRUE(TextAt(s, 1, 23, std::string(32, ' ')));
}

// ---------------------------------------------------------------------------
// The game frame.

struct Placed {
  int column;
  int row;
  // The text in UTF-8, which must start at column and row and carry the two colours.
  const char* utf8;
  int foreground;
  int background;
};

// Every label of the frame, with its place and colours. The entries for the cast list lie on the
// black inset; all the others lie on magenta.
constexpr Placed kFrameTexts[] = {
    {5, 3, "Round Number", kBlack, kMagenta},
    {5, 6, "Today's", kBlack, kMagenta},
    {7, 7, "HighScore", kBlack, kMagenta},
    {5, 10, "Month's", kBlack, kMagenta},
    {7, 11, "HighScore", kBlack, kMagenta},
    {66, 3, "Dots Left", kBlack, kMagenta},
    {68, 6, "Score", kBlack, kMagenta},
    {66, 19, "Lives Left", kBlack, kMagenta},
    {6, 14, "Movement", kBlack, kMagenta},
    {10, 15, "Up", kWhite, kMagenta},
    {12, 16, "Right", kWhite, kMagenta},
    {10, 17, "Down", kWhite, kMagenta},
    {6, 17, "↑", kWhite, kMagenta},
    {6, 18, "└───Left", kWhite, kMagenta},
    {9, 19, "- Quit", kWhite, kMagenta},
    {67, 9, "The Cast", kWhite, kMagenta},
    {67, 11, "►", kWhite, kBlack},
    {69, 11, "Nibblet", kLightBlue, kBlack},
    {67, 12, "Ω", kLightMagenta, kBlack},
    {69, 12, "Pinky", kLightBlue, kBlack},
    {67, 13, "Ω", kLightRed, kBlack},
    {69, 13, "Stinky", kLightBlue, kBlack},
    {67, 14, "Ω", kLightCyan, kBlack},
    {69, 14, "Sleazy", kLightBlue, kBlack},
    {67, 15, "Ω", kLightGreen, kBlack},
    {69, 15, "Cheezy", kLightBlue, kBlack},
    {67, 16, "∙", kWhite, kBlack},
    {69, 16, "Dot", kLightBlue, kBlack},
    {7, 21, "Nibblet!", kWhite, kMagenta},
    {67, 21, "Nibblet!", kWhite, kMagenta},
    {8, 22, "v 1.0", kWhite, kMagenta},
    {68, 22, "v 1.0", kWhite, kMagenta},
};

TEST(GameFrameScreen, PanelsLabelsValueBoxesKeysAndCast) {
  RemoteDoor f;
  screens::GameFrameScreen(f.door);
  const auto& s = f.door.screen;
  for (const Placed& t : kFrameTexts)
    EXPECT_TRUE(ShowsAt(s, t.column, t.row, t.utf8, t.foreground, t.background));

  // The panels: edge, inner box, shadow, all on magenta, rows 1 to 23; the
  // maze's columns 21 to 60 left blank.
  for (const int first : {2, 62}) {
    for (int row = 1; row <= 23; ++row) {
      // The outer edge: a left half block in light magenta and, 17 columns further on, a right
      // half block in dark grey, on every row from 1 to 23.
      EXPECT_TRUE(ShowsAt(s, first, row, "▌", kLightMagenta, kMagenta)) << row;
      EXPECT_TRUE(ShowsAt(s, first + 17, row, "▐", kDarkGrey, kMagenta)) << row;
      // The inner box's left line has corners at rows 1 and 23. Only the right panel has a tee at
      // row 18, where the cast's divider joins it.
      const char* left = row == 1 ? "┌" : row == 23 ? "└" : (row == 18 && first == 62) ? "├" : "│";
      EXPECT_TRUE(ShowsAt(s, first + 1, row, left, kLightMagenta, kMagenta)) << row;
      if (row > 1 && row < 23) {
        EXPECT_TRUE(
            ShowsAt(s, first + 16, row, row == 18 && first == 62 ? "┤" : "│", kBlack, kMagenta));
      }
    }
    // The top line of 14 cells between the corners is light magenta; the bottom line and its right
    // corner are black.
    EXPECT_TRUE(ShowsAt(s, first + 2, 1, Repeat("─", 14), kLightMagenta, kMagenta));
    EXPECT_TRUE(ShowsAt(s, first + 2, 23, Repeat("─", 14) + "┘", kBlack, kMagenta));
  }
  // Columns 21 to 60 are the maze's 40 columns, and the frame must leave them blank.
  for (int row = 1; row <= 23; ++row) EXPECT_EQ(s.RowText(row, 21, 60), std::string(40, ' '));

  // Value boxes.
  for (const auto& [column, row] : {std::pair{5, 4}, std::pair{5, 8}, std::pair{5, 12},
                                    std::pair{65, 4}, std::pair{65, 7}, std::pair{65, 20}})
    EXPECT_TRUE(ShowsAt(s, column, row, "[          ]", kLightMagenta, kMagenta));

  // Key caps: the key black on light grey between a white "▐" and a dark grey "▌".
  for (const auto& [column, row, key] :
       {std::tuple{8, 15, "8"}, std::tuple{6, 16, "4"}, std::tuple{10, 16, "6"},
        std::tuple{8, 17, "2"}, std::tuple{7, 19, "Q"}}) {
    // Each key cap is three cells: the key, with a half block facing it on each side.
    EXPECT_TRUE(ShowsAt(s, column - 1, row, "▐", kWhite, kMagenta)) << key;
    EXPECT_TRUE(ShowsAt(s, column, row, key, kBlack, kLightGrey));
    EXPECT_TRUE(ShowsAt(s, column + 1, row, "▌", kDarkGrey, kMagenta)) << key;
  }

  // The cast's heading marks, its black inset and the divider below it.
  EXPECT_TRUE(TextAt(s, 64, 9, "■["));
  EXPECT_TRUE(TextAt(s, 76, 9, "]■"));
  // The cast list lies on a black inset from column 65 to 76, rows 10 to 17.
  for (int row = 10; row <= 17; ++row)
    for (int column = 65; column <= 76; ++column) EXPECT_EQ(Bg(s, column, row), kBlack);
  EXPECT_TRUE(TextAt(s, 63, 18, "├" + Repeat("─", 14) + "┤"));

  // The "■" marks around the name and the version.
  for (const int row : {21, 22})
    for (const int column : {5, 16, 65, 76}) EXPECT_TRUE(TextAt(s, column, row, "■"));
}

// ---------------------------------------------------------------------------
// The overlays over the board.

struct Overlay {
  const char* name;
  void (*show)(door::Door&);
  screens::Panel panel;
  // The place where the pause prompt shows at the wait.
  int pauseColumn;
  int pauseRow;
};

class OverlayTest : public ::testing::TestWithParam<Overlay> {};

TEST_P(OverlayTest, LeavesTheBoardAndPausesOnTheBoxBottom) {
  RemoteDoor f;
  screens_test::FillBoard(f);
  const Overlay& o = GetParam();
  // The single space answers the overlay's one pause.
  const auto waits = AnswerWaits(f, " ", [&] { o.show(f.door); });
  ASSERT_EQ(waits.size(), 1u);

  // The board shows everywhere outside the panel.
  for (int row = 1; row <= 23; ++row)
    for (int column = 1; column <= 79; ++column) {
      const bool inPanel = column >= o.panel.left && column <= o.panel.right &&
                           row >= o.panel.top && row <= o.panel.bottom;
      if (!inPanel) {
        // FillBoard put '#' everywhere, so the overlay must not redraw any cell beyond its panel.
        EXPECT_EQ(f.door.screen.CharAt(column, row), '#') << column << "," << row;
      }
    }
  // The pause prompt sits in the inner box's bottom line, and after the key
  // the line is whole again.
  EXPECT_TRUE(TextAt(waits[0].screen, o.pauseColumn, o.pauseRow, "[■] PAUSE [■]"));
  // LevelCompleted's panel {22, 7, 59, 18} pauses on row 17, and GameOver's {16, 4, 65, 19} on row
  // 18.
  EXPECT_EQ(o.pauseRow, o.panel.bottom - 1);
  // After the key, the box's bottom line replaces the prompt: 32 lines for LevelCompleted and 44
  // for GameOver, then the corner.
  EXPECT_TRUE(TextAt(f.door.screen, o.panel.left + 3, o.pauseRow,
                     Repeat("─", o.panel.right - o.panel.left - 5) + "┘"));
  // The whole line keeps its magenta background where the prompt was.
  for (int column = o.panel.left + 2; column <= o.panel.right - 2; ++column)
    EXPECT_EQ(Bg(f.door.screen, column, o.pauseRow), kMagenta);
}

INSTANTIATE_TEST_SUITE_P(
    Overlays, OverlayTest,
    ::testing::Values(
        Overlay{"LevelCompleted", screens::LevelCompletedScreen, {22, 7, 59, 18}, 34, 17},
        Overlay{"GameOver", screens::GameOverScreen, {16, 4, 65, 19}, 34, 18}),
    [](const auto& test) { return std::string(test.param.name); });

TEST(LevelCompletedScreen, TextsMarksAndRule) {
  DoorFixture f;
  const auto waits = AnswerWaits(f, " ", [&] { screens::LevelCompletedScreen(f.door); });
  ASSERT_EQ(waits.size(), 1u);
  const auto& s = waits[0].screen;
  // The texts are checked at the wait, before the pause line is redrawn.
  EXPECT_TRUE(ShowsAt(s, 36, 9, "Congrats!", kYellow, kMagenta));
  EXPECT_TRUE(ShowsAt(s, 33, 11, "Level Completed!", kWhite, kMagenta));
  EXPECT_TRUE(ShowsAt(s, 26, 13, "Press a key to load next level", kWhite, kMagenta));
  EXPECT_TRUE(TextAt(s, 27, 15, Repeat("─", 27)));
  for (const auto& [column, row] :
       {std::pair{26, 9}, std::pair{55, 9}, std::pair{26, 16}, std::pair{55, 16}})
    EXPECT_TRUE(TextAt(s, column, row, "■"));
}

TEST(GameOverScreen, GraveCrossAndWords) {
  DoorFixture f;
  const auto waits = AnswerWaits(f, " ", [&] { screens::GameOverScreen(f.door); });
  ASSERT_EQ(waits.size(), 1u);
  const auto& s = waits[0].screen;
  // The cross is a four-column upright from row 6 to row 17 and a 29-column arm on rows 11 and 12,
  // with blank cells just past each end.
  for (int row = 6; row <= 17; ++row)
    EXPECT_TRUE(ShowsAt(s, 36, row, "████", kRed, kMagenta)) << row;
  for (const int row : {11, 12}) EXPECT_TRUE(ShowsAt(s, 24, row, Repeat("█", 29), kRed, kMagenta));
  EXPECT_EQ(s.CharAt(23, 11), ' ');
  EXPECT_EQ(s.CharAt(53, 11), ' ');
  EXPECT_EQ(s.CharAt(35, 10), ' ');
  EXPECT_EQ(s.CharAt(40, 10), ' ');
  // The words stand in black around the cross: You're and A above the arm, Dead and Mon! below it.
  EXPECT_TRUE(ShowsAt(s, 30, 9, "You're", kBlack, kMagenta));
  EXPECT_TRUE(ShowsAt(s, 49, 9, "A", kBlack, kMagenta));
  EXPECT_TRUE(ShowsAt(s, 31, 15, "Dead", kBlack, kMagenta));
  EXPECT_TRUE(ShowsAt(s, 47, 15, "Mon!", kBlack, kMagenta));
  for (const auto& [column, row] :
       {std::pair{20, 6}, std::pair{61, 6}, std::pair{20, 17}, std::pair{61, 17}})
    EXPECT_TRUE(TextAt(s, column, row, "■"));
}

// ---------------------------------------------------------------------------
// The play-again question.

struct Answer {
  const char* name;
  const char* keys;
  bool again;
  const char* echo;
};

class PlayAgainTest : public ::testing::TestWithParam<Answer> {};

TEST_P(PlayAgainTest, ReadsOneAllowedKeyAndEchoesTheAnswer) {
  DoorFixture f;
  const Answer& a = GetParam();
  // Starts from the opposite answer, so the test fails if PlayAgainScreen's result is never
  // assigned.
  bool again = !a.again;
  const auto waits = AnswerWaits(f, a.keys, [&] { again = screens::PlayAgainScreen(f.door); });
  ASSERT_FALSE(waits.empty());
  EXPECT_EQ(again, a.again);
  // The answer echoes at column 49, and the cells after it up to column 55 must be blank: four for
  // Yes, five for No.
  EXPECT_TRUE(ShowsAt(f.door.screen, 49, 13, a.echo, kLightMagenta, kMagenta));
  // Nothing else was echoed after the answer, and the pause came last.
  EXPECT_EQ(f.door.screen.RowText(13, 49 + static_cast<int>(std::string(a.echo).size()), 55),
            std::string(7 - std::string(a.echo).size(), ' '));
  ASSERT_FALSE(f.clock.sleeps.empty());
  EXPECT_EQ(f.clock.sleeps.back(), 250);

  const auto& s = waits[0].screen;
  EXPECT_TRUE(ShowsAt(s, 31, 11, "Drop another quarter?", kLightMagenta, kMagenta));
  EXPECT_TRUE(ShowsAt(s, 30, 13, "Play Again [Y/n] ", kWhite, kMagenta));
  EXPECT_TRUE(ShowsAt(s, 47, 13, "»", kLightGrey, kMagenta));
  EXPECT_TRUE(TextAt(s, 27, 15, Repeat("─", 27)));
  // At the first wait the cursor sits at column 49, after the prompt and the » marker.
  EXPECT_EQ(s.cursorColumn, 49);
  EXPECT_EQ(s.cursorRow, 13);
}

// Y, y, Enter and line feed answer yes, and n or N answers no. Any other key is read and ignored
// until an allowed one comes.
INSTANTIATE_TEST_SUITE_P(
    Answers, PlayAgainTest,
    ::testing::Values(Answer{"UpperY", "Y", true, "Yes"}, Answer{"LowerY", "y", true, "Yes"},
                      Answer{"Enter", "\r", true, "Yes"}, Answer{"LineFeed", "\n", true, "Yes"},
                      Answer{"LowerN", "n", false, "No"}, Answer{"UpperN", "N", false, "No"},
                      Answer{"OtherKeysIgnoredThenN", "x q?n", false, "No"},
                      Answer{"OtherKeyIgnoredThenEnter", "a\ry", true, "Yes"}),
    [](const auto& test) { return std::string(test.param.name); });

// ---------------------------------------------------------------------------
// The notices.

struct Notice {
  const char* name;
  void (*show)(door::Door&);
  screens::Panel panel;
  Placed texts[3];
  bool waits;
};

class NoticeTest : public ::testing::TestWithParam<Notice> {};

TEST_P(NoticeTest, PanelTextsAndWait) {
  RemoteDoor f;
  const Notice& n = GetParam();
  const auto waits = AnswerWaits(f, " ", [&] { n.show(f.door); });
  // A notice that never waits is checked on its final screen.
  const auto& s = waits.empty() ? f.door.screen : waits[0].screen;
  for (const Placed& t : n.texts) {
    // The two hold notices have only two texts, so their third slot is left null.
    if (t.utf8 != nullptr) {
      EXPECT_TRUE(ShowsAt(s, t.column, t.row, t.utf8, t.foreground, t.background));
    }
  }
  EXPECT_TRUE(TextAt(s, n.panel.left, n.panel.top, "█"));
  EXPECT_TRUE(TextAt(s, n.panel.right, n.panel.bottom, "█"));
  if (n.waits) {
    // The prompt three lines below the panel, after 32 blanks.
    ASSERT_EQ(waits.size(), 1u);
    // Column 33 follows 32 blanks, the same place the opening screen's prompt uses.
    EXPECT_TRUE(TextAt(s, 33, n.panel.bottom + 3, "[■] PAUSE [■]"));
    // No key may remain queued on the local console.
    EXPECT_EQ(f.console.keys.size(), 0u);
  } else {
    EXPECT_TRUE(waits.empty());
    // A notice that does not wait must not sleep either.
    EXPECT_TRUE(f.clock.sleeps.empty());
  }
}

INSTANTIATE_TEST_SUITE_P(
    Notices, NoticeTest,
    ::testing::Values(Notice{"NoGamesLeft",
                             screens::NoGamesLeftScreen,
                             {18, 3, 63, 11},
                             {{30, 6, "You've played all of", kWhite, kMagenta},
                              {30, 7, "your games for today,", kWhite, kMagenta},
                              {27, 8, "please play again tomorrow.", kWhite, kMagenta}},
                             true},
                      Notice{"NoTimeLeft",
                             screens::NoTimeLeftScreen,
                             {18, 3, 63, 11},
                             {{32, 6, "You're out of time", kWhite, kMagenta},
                              {31, 7, "remaining for today,", kWhite, kMagenta},
                              {28, 8, "please play again tomorrow.", kWhite, kMagenta}},
                             true},
                      Notice{"MonthlyRollover",
                             screens::MonthlyRolloverScreen,
                             {10, 2, 71, 8},
                             {{24, 5, "Please Hold...", kWhite, kMagenta},
                              {41, 5, "Monthly Rollover...", kWhite, kMagenta},
                              {0, 0, nullptr, 0, 0}},
                             false},
                      Notice{"WritingBulletins",
                             screens::WritingBulletinsScreen,
                             {10, 2, 71, 8},
                             {{22, 5, "Writing Bulletins...", kWhite, kMagenta},
                              {45, 5, "Please Hold...", kWhite, kMagenta},
                              {0, 0, nullptr, 0, 0}},
                             false}),
    [](const auto& test) { return std::string(test.param.name); });

TEST(MonthlyRolloverScreen, EndsThreeLinesBelowThePanel) {
  DoorFixture f;
  screens::MonthlyRolloverScreen(f.door);
  // The panel ends on row 8, so the cursor is left at column 1 of row 11.
  EXPECT_EQ(f.door.screen.cursorColumn, 1);
  EXPECT_EQ(f.door.screen.cursorRow, 11);
}

TEST(OpeningScreen, KeysTypedBeforeItDoNotAnswerItsPause) {
  DoorFixture f;
  auto& line = f.MakeRemote();
  // The Enter that chose the door at the BBS, and a key typed ahead.
  line.Receive("\r ");
  // The x arrives 4000 ms into the fake clock, after the screen has started.
  line.ReceiveAt(4000, "x");
  // The Enter and space that are already waiting must not end the pause.
  screens::OpeningScreen(f.door);
  EXPECT_GE(f.clock.ms, 4000);  // the pause waited for the key typed later
  // The x answered the pause, and no earlier key is left unread.
  EXPECT_FALSE(line.CharReady());
}

}  // namespace
