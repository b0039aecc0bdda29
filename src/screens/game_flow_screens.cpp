// The overlays drawn over the board, the play-again question and the
// one-panel notices.
#include "screens/game_flow_screens.h"

#include <array>
#include <span>
#include <string>
#include <string_view>

#include "door/console_output.h"
#include "prompts/colour_writer.h"
#include "screens/bevelled_panel.h"
#include "screens/screen_writing.h"
#include "sysop/supervision.h"

namespace screens {

namespace {

// Each Panel is {left, top, right, bottom}. The message panel's 38 columns, 22 to 59, stay inside
// the maze's columns 21 to 60.
constexpr Panel kMessagePanel = {22, 7, 59, 18};
// Row 15 lies below the message texts on rows 9 to 13 and above the inner box's bottom line on row
// 17.
constexpr int kMessageRuleRow = 15;
constexpr Panel kGameOverPanel = {16, 4, 65, 19};
constexpr Panel kNoticePanel = {18, 3, 63, 11};
constexpr Panel kBannerPanel = {10, 2, 71, 8};

// The column where a pause prompt begins, and the line ends and blanks that
// bring the cursor there below a notice.
constexpr int kPauseLineEnds = 3;
constexpr int kPauseIndent = 32;

void DrawMessagePanel(door::Door& door) {
  DrawPanel(door, kMessagePanel);
  DrawCornerMarks(door, kMessagePanel);
  DrawRule(door, kMessageRuleRow, 27, 53);
}

// A fresh screen with one panel, its corner marks and its texts.
void NoticePanel(door::Door& door, const Panel& panel, std::span<const Label> texts) {
  prompts::FreshScreen(door);
  DrawPanel(door, panel);
  DrawCornerMarks(door, panel);
  WriteLabels(door, texts);
}

// Leaves the notice's art, goes three lines down and waits for a key.
void PauseBelow(door::Door& door, const Panel& panel) {
  // EndArt comes first, so the line ends and the indent that follow are written in the plain
  // colour rather than the panel's.
  EndArt(door, panel.bottom);
  prompts::NewLines(door, kPauseLineEnds);
  prompts::WriteCoded(door, std::string(kPauseIndent, ' '));
  prompts::PausePrompt(door);
}

// The grave cross of the game-over screen: red blocks, the upright in
// columns 36 to 39 from row 6 to row 17, the crossbar on rows 11 and 12
// from column 24 to column 52.
constexpr std::array<std::string_view, 12> kGraveGlyphs = {{
    "            ████            ",
    "            ████            ",
    "            ████            ",
    "            ████            ",
    "            ████            ",
    "█████████████████████████████",
    "█████████████████████████████",
    "            ████            ",
    "            ████            ",
    "            ████            ",
    "            ████            ",
    "            ████            ",
}};
// Each row has the same length as its glyph row. '.' has no entry in kGraveInks, so DrawPicture
// skips those cells and the panel's magenta stays around the cross.
constexpr std::array<std::string_view, 12> kGraveColours = {{
    "............rrrr............",
    "............rrrr............",
    "............rrrr............",
    "............rrrr............",
    "............rrrr............",
    "rrrrrrrrrrrrrrrrrrrrrrrrrrrrr",
    "rrrrrrrrrrrrrrrrrrrrrrrrrrrrr",
    "............rrrr............",
    "............rrrr............",
    "............rrrr............",
    "............rrrr............",
    "............rrrr............",
}};
constexpr std::array<Ink, 1> kGraveInks = {{{'r', kRed, kMagenta}}};

constexpr std::array<Label, 4> kGameOverWords = {{
    {30, 9, kBlack, kMagenta, "You're"},
    {49, 9, kBlack, kMagenta, "A"},
    {31, 15, kBlack, kMagenta, "Dead"},
    {47, 15, kBlack, kMagenta, "Mon!"},
}};

}  // namespace

// Drawn over the game screen with no FreshScreen, so the board stays visible around the panel.
void LevelCompletedScreen(door::Door& door) {
  DrawMessagePanel(door);
  constexpr std::array<Label, 3> kTexts = {{
      {36, 9, kYellow, kMagenta, "Congrats!"},
      {33, 11, kWhite, kMagenta, "Level Completed!"},
      {26, 13, kWhite, kMagenta, "Press a key to load next level"},
  }};
  WriteLabels(door, kTexts);
  EndArt(door, kMessagePanel.bottom);
  // Column 34 on row 17, the inner box's bottom line, is where the cursor waits for PauseOnBorder.
  door::MoveCursor(door, 34, kMessagePanel.bottom - 1);
  prompts::PauseOnBorder(door, kMagenta);
}

void GameOverScreen(door::Door& door) {
  DrawPanel(door, kGameOverPanel);
  DrawCornerMarks(door, kGameOverPanel);
  // The picture starts on row 6, the game-over panel's first interior row, and its 12 rows end on
  // row 17, the last one. The upright's first column is 24 + 12 = 36.
  DrawPicture(door, 24, 6, {kGraveGlyphs, kGraveColours, kGraveInks});
  WriteLabels(door, kGameOverWords);
  EndArt(door, kGameOverPanel.bottom);
  door::MoveCursor(door, 34, kGameOverPanel.bottom - 1);
  prompts::PauseOnBorder(door, kMagenta);
}

bool PlayAgainScreen(door::Door& door) {
  // Unlike the two overlays, this clears the screen before drawing the same message panel.
  prompts::FreshScreen(door);
  DrawMessagePanel(door);
  constexpr std::array<Label, 3> kTexts = {{
      {31, 11, kLightMagenta, kMagenta, "Drop another quarter?"},
      {30, 13, kWhite, kMagenta, "Play Again [Y/n] "},
      {47, 13, kLightGrey, kMagenta, "»"},
  }};
  WriteLabels(door, kTexts);
  EndArt(door, kMessagePanel.bottom);
  // The label at column 30 has 17 characters and ends at 46, and the "»" sits at 47, so the answer
  // is echoed from column 49.
  door::MoveCursor(door, 49, 13);
  door::SetColour(door, kLightMagenta, kMagenta);
  // Anything but 'N' counts as yes. A line end, which the choice set allows, therefore takes the
  // capital default of [Y/n].
  const bool again = prompts::ReadChoice(door, "YN\r\n") != 'N';
  prompts::WriteCoded(door, again ? "Yes" : "No");
  // The answer is written before the delay, so it is on screen while the delay runs.
  sysop::Delay(door, 250);
  return again;
}

void NoGamesLeftScreen(door::Door& door) {
  constexpr std::array<Label, 3> kTexts = {{
      {30, 6, kWhite, kMagenta, "You've played all of"},
      {30, 7, kWhite, kMagenta, "your games for today,"},
      {27, 8, kWhite, kMagenta, "please play again tomorrow."},
  }};
  // Both notices share the panel and the pause and differ only in their three lines.
  NoticePanel(door, kNoticePanel, kTexts);
  PauseBelow(door, kNoticePanel);
}

void NoTimeLeftScreen(door::Door& door) {
  constexpr std::array<Label, 3> kTexts = {{
      {32, 6, kWhite, kMagenta, "You're out of time"},
      {31, 7, kWhite, kMagenta, "remaining for today,"},
      {28, 8, kWhite, kMagenta, "please play again tomorrow."},
  }};
  NoticePanel(door, kNoticePanel, kTexts);
  PauseBelow(door, kNoticePanel);
}

void MonthlyRolloverScreen(door::Door& door) {
  constexpr std::array<Label, 2> kTexts = {{
      {24, 5, kWhite, kMagenta, "Please Hold..."},
      {41, 5, kWhite, kMagenta, "Monthly Rollover..."},
  }};
  // The banner panel's interior rows are 4 to 6, so the texts on row 5 sit in its middle. No pause
  // follows, and three line ends leave the cursor below the art.
  NoticePanel(door, kBannerPanel, kTexts);
  EndArt(door, kBannerPanel.bottom);
  prompts::NewLines(door, 3);
}

void WritingBulletinsScreen(door::Door& door) {
  constexpr std::array<Label, 2> kTexts = {{
      {22, 5, kWhite, kMagenta, "Writing Bulletins..."},
      {45, 5, kWhite, kMagenta, "Please Hold..."},
  }};
  NoticePanel(door, kBannerPanel, kTexts);
  // Unlike the rollover notice, no line ends follow, so the cursor is left at column 1 of row 8.
  EndArt(door, kBannerPanel.bottom);
}

}  // namespace screens
