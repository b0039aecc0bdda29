#include "editor/edit_loop.h"

#include <gtest/gtest.h>

#include <vector>

#include "caller/caller_keys.h"
#include "editor/editor_console.h"
#include "editor/help_panels.h"
#include "editor_fixture.h"
#include "maze/maze_file.h"
#include "console/key_decoder.h"
#include "support/temp_dir.h"

namespace {

using editor_testing::EditorFixture;
using editor_testing::Glyphs;
using editor_testing::Special;
namespace scan = console::scan;

const std::uint8_t kBlock = 176;
const int kLightGrey = 7;
const std::string kBlockRow(40, static_cast<char>(kBlock));

class EditLoop : public ::testing::Test, public EditorFixture {
 protected:
  void SetUp() override { Start(); }
};

TEST_F(EditLoop, StartsWithTheHelpPanelsAndABlockedMazeArea) {
  EXPECT_EQ(Cursor(), std::make_pair(21, 1));
  for (int row = 1; row <= 23; ++row) {
    EXPECT_EQ(Row(row, 21, 60), kBlockRow) << row;
    for (int column = 21; column <= 60; ++column) ASSERT_EQ(Attr(column, row), 0x07);
  }
  // Everything outside the maze area is the image.
  const auto& image = editor::HelpPanelImage();
  for (int row = 1; row <= 25; ++row)
    for (int column = 1; column <= 80; ++column) {
      if (row <= 23 && column >= 21 && column <= 60) continue;
      const int offset = console::ScreenCells::Offset(column, row);
      ASSERT_EQ(Char(column, row), image[offset]) << column << "," << row;
      ASSERT_EQ(Attr(column, row), image[offset + 1]) << column << "," << row;
    }
  EXPECT_EQ(Row(10, 2, 19), Glyphs("▌│ F1...Nibblet │▐"));
  EXPECT_EQ(Row(17, 2, 19), Glyphs("▌│ ESC, Q..Quit │▐"));
  EXPECT_EQ(Row(9, 62, 79), Glyphs("▌├■[ The Cast ]■┤▐"));
  EXPECT_EQ(Row(12, 62, 79), Glyphs("▌│▐  Ω Pinky   ▌│▐"));
  EXPECT_EQ(Row(22, 62, 79), Glyphs("▌│ ■ Wallplan ■ │▐"));
  EXPECT_EQ(Row(24), std::string(80, ' '));
  // Key name white, dots dark grey, word black, all on magenta.
  EXPECT_EQ(Attr(5, 10), 0x5F);
  EXPECT_EQ(Attr(7, 10), 0x58);
  EXPECT_EQ(Attr(10, 10), 0x50);
  // The cast: the glyph in its colour and the name light blue, on black.
  EXPECT_EQ(Attr(67, 13), 0x0C);
  EXPECT_EQ(Attr(69, 13), 0x09);
  EXPECT_EQ(Attr(1, 25), 0x0F);
}

struct KeyCase {
  std::string keys;
  std::pair<int, int> cursor;  // after the key, from (30, 10)
  int glyph;                   // what (30, 10) then holds; -1: untouched
};

TEST_F(EditLoop, KeyTable) {
  const std::uint8_t kMark = 'Z';
  const KeyCase cases[] = {
      {"8", {30, 9}, -1},
      {"H", {30, 9}, -1},
      {"h", {30, 9}, -1},
      {Special(scan::kUp), {30, 9}, -1},
      {"2", {30, 11}, -1},
      {"P", {30, 11}, -1},
      {"p", {30, 11}, -1},
      {Special(scan::kDown), {30, 11}, -1},
      {"4", {29, 10}, -1},
      {"K", {29, 10}, -1},
      {"k", {29, 10}, -1},
      {Special(scan::kLeft), {29, 10}, -1},
      {"6", {31, 10}, -1},
      {"M", {31, 10}, -1},
      {"m", {31, 10}, -1},
      {Special(scan::kRight), {31, 10}, -1},
      {"7", {21, 10}, -1},
      {"G", {21, 10}, -1},
      {Special(scan::kHome), {21, 10}, -1},
      {"1", {60, 10}, -1},
      {"O", {60, 10}, -1},
      {Special(scan::kEnd), {60, 10}, -1},
      {"9", {30, 1}, -1},
      {"I", {30, 1}, -1},
      {Special(scan::kPgUp), {30, 1}, -1},
      {"3", {30, 23}, -1},
      {Special(scan::kPgDn), {30, 23}, -1},
      {"\r", {21, 11}, -1},
      {"\n", {21, 11}, -1},
      {"X", {31, 10}, kBlock},
      {"x", {31, 10}, kBlock},
      {"B", {31, 10}, kBlock},
      {"b", {31, 10}, kBlock},
      {" ", {31, 10}, ' '},
      {";", {31, 10}, 16},
      {Special(scan::kF1), {31, 10}, 16},
      {"<", {31, 10}, 234},
      {Special(scan::kF2), {31, 10}, 234},
      {"=", {31, 10}, 254},
      {Special(scan::kF3), {31, 10}, 254},
      // Ignored keys, then Right to show that nothing else happened.
      {"5A" + Special(0x3E) + "\t6", {31, 10}, -1},
  };
  for (const KeyCase& c : cases) {
    editor::MoveTo(editor, 30, 10);
    editor::SetForeground(editor, 12);
    editor::PutGlyph(editor, 30, 10, kMark);
    Press(c.keys);
    const std::string name = "keys \"" + c.keys + "\"";
    EXPECT_EQ(Cursor(), c.cursor) << name;
    EXPECT_EQ(Char(30, 10), c.glyph < 0 ? kMark : c.glyph) << name;
    if (c.glyph >= 0) {
      EXPECT_EQ(Attr(30, 10), 0x07) << name;
    }
    EXPECT_EQ(Row(24), std::string(80, ' ')) << name;
  }
}

struct EdgeCase {
  std::pair<int, int> from;
  std::string keys;
  std::pair<int, int> to;
};

TEST_F(EditLoop, WrapsAtTheEdgesAndEnterStartsTheNextRow) {
  const EdgeCase cases[] = {
      {{33, 1}, "8", {33, 23}}, {{33, 23}, "2", {33, 1}},  {{21, 7}, "4", {60, 7}},
      {{60, 7}, "6", {21, 7}},  {{45, 23}, "\r", {21, 1}}, {{45, 5}, "\r", {21, 6}},
      {{21, 1}, "4", {60, 1}},  {{60, 23}, "6", {21, 23}},
  };
  for (const EdgeCase& c : cases) {
    editor::MoveTo(editor, c.from.first, c.from.second);
    Press(c.keys);
    EXPECT_EQ(Cursor(), c.to) << c.keys << " from " << c.from.first << "," << c.from.second;
  }
}

TEST_F(EditLoop, PlacingInTheLastColumnGoesOnAtTheNextRowsStart) {
  editor::MoveTo(editor, 59, 5);
  Press(";<");
  EXPECT_EQ(Row(5, 59, 60), Glyphs("►Ω"));
  EXPECT_EQ(Cursor(), std::make_pair(21, 6));
  editor::MoveTo(editor, 60, 23);
  Press("=");
  EXPECT_EQ(Char(60, 23), 254);
  EXPECT_EQ(Cursor(), std::make_pair(21, 1));
}

TEST_F(EditLoop, TypingARowOfGlyphsFillsItLeftToRight) {
  Press(std::string(40, ' ') + ";");
  EXPECT_EQ(Row(1, 21, 60), std::string(40, ' '));
  EXPECT_EQ(Char(21, 2), 16);
  EXPECT_EQ(Cursor(), std::make_pair(22, 2));
}

struct AnswerCase {
  std::string keys;
  std::string echo;
};

// The editor's questions take their answers alike: Y in either case is yes;
// N, Enter and line feed are no; every other key, special ones too, is passed
// over until an answer comes. The answer stays on show for a quarter second.
TEST_F(EditLoop, AQuestionTakesYesOrNoAndPassesOverOtherKeys) {
  const AnswerCase cases[] = {
      {"Y", "Yes"},
      {"y", "Yes"},
      {"N", "No"},
      {"n", "No"},
      {"\r", "No"},
      {"\n", "No"},
      {"Z5 " + Special(scan::kUp) + Special(0x15) + "y", "Yes"},
      {"Z5 " + Special(scan::kUp) + Special(scan::kF10) + "n", "No"},
  };
  RecordPromptAtPauses();
  for (const AnswerCase& c : cases) {
    SCOPED_TRACE(c.keys);
    editor::MoveTo(editor, 35, 7);
    Press("  ");
    promptsAtPauses.clear();
    clock.sleeps.clear();
    sleepsSeen = 0;
    Press("." + c.keys);
    EXPECT_EQ(promptsAtPauses, std::vector<std::string>{"Clear Maze [y/N] : " + c.echo});
    EXPECT_EQ(clock.sleeps, std::vector<int>{250});
    EXPECT_EQ(Row(7, 35, 36) == kBlockRow.substr(0, 2), c.echo == "Yes");
  }
}

// Yes fills the maze area with blocks and puts the cursor at its start; no
// keeps the maze and the cursor. Either way the prompt row is blank again.
TEST_F(EditLoop, TheClearQuestionClearsOnYesOnly) {
  for (const bool yes : {true, false}) {
    SCOPED_TRACE(yes ? "yes" : "no");
    editor::MoveTo(editor, 35, 7);
    Press("  ");
    editor::MoveTo(editor, 40, 9);
    Press(yes ? ".y" : ".n");
    EXPECT_EQ(Row(24), std::string(80, ' '));
    if (yes) {
      EXPECT_EQ(Row(7, 21, 60), kBlockRow);
      EXPECT_EQ(Cursor(), std::make_pair(21, 1));
    } else {
      EXPECT_EQ(Row(7, 35, 36), "  ");
      EXPECT_EQ(Cursor(), std::make_pair(40, 9));
    }
  }
}

struct QuestionCase {
  const char* name;
  std::string drawing;  // a change, so that Esc asks
  std::string asking;   // the key that asks, and the answer
  int bracketColumn;    // where "[y/N] : " starts
};

// The question light grey, "[" white, "y" light blue, "/" white, "N" light
// blue, "] : " white, the answer light blue; the colour is light grey again
// afterwards.
TEST_F(EditLoop, QuestionsAreInTheEditorsQuestionColours) {
  const QuestionCase cases[] = {
      {"clear maze", "", ".n", 12},
      {"quit anyway", ";", "\x1bn", 29},
  };
  for (const QuestionCase& c : cases) {
    SCOPED_TRACE(c.name);
    Start();
    Press(c.drawing);
    std::vector<std::uint8_t> attrs;
    clock.beforeWait = [&] {
      if (!attrs.empty()) return;
      attrs.push_back(Attr(1, 24));
      for (int column = c.bracketColumn; column <= c.bracketColumn + 8; ++column)
        attrs.push_back(Attr(column, 24));
    };
    Press(c.asking);
    EXPECT_EQ(attrs, (std::vector<std::uint8_t>{0x07, 0x0F, 0x09, 0x0F, 0x09, 0x0F, 0x0F, 0x0F,
                                                0x0F, 0x09}));
    EXPECT_EQ(editor::Foreground(editor), kLightGrey);
  }
}

TEST_F(EditLoop, DelAndItsSignsAskTheClearQuestion) {
  for (const std::string& keys :
       {std::string(".Y"), std::string("sY"), Special(scan::kDel) + "Y"}) {
    Press("  ");
    Press(keys);
    EXPECT_EQ(Row(1, 21, 60), kBlockRow) << keys;
  }
}

TEST_F(EditLoop, EscOrATypedQEndsTheEditorWhichClearsTheScreen) {
  for (const std::string quit : {"\x1b", "q", "Q"}) {
    console.Type(Special(scan::kPgDn) + "8" + quit);
    editor::RunEditor(editor);
    EXPECT_TRUE(console.keys.empty()) << quit;
  }
  for (int row = 1; row <= 25; ++row) EXPECT_EQ(Row(row), std::string(80, ' ')) << row;
  EXPECT_GT(console.presents, 0);
}

struct LeaveCase {
  std::string answer;
  bool leaves;
  std::string echo;
};

// Esc with a maze drawn and not saved asks first; only yes leaves, and Esc
// again, like Enter, is no. On no the cursor and colour are as they were.
TEST_F(EditLoop, EscAsksBeforeDroppingAChangedMaze) {
  const LeaveCase cases[] = {
      {"y", true, "Yes"},
      {"n", false, "No"},
      {"\x1b", false, "No"},
      {"Z" + Special(scan::kF10) + "\x1b", false, "No"},
  };
  RecordPromptAtPauses();
  for (const LeaveCase& c : cases) {
    Start();
    editor::MoveTo(editor, 35, 7);
    Press(";");
    editor::MoveTo(editor, 40, 9);
    promptsAtPauses.clear();
    clock.sleeps.clear();
    sleepsSeen = 0;
    console.Type("\x1b" + c.answer);
    EXPECT_EQ(editor::EditStep(editor), !c.leaves) << c.answer;
    EXPECT_TRUE(console.keys.empty()) << c.answer;
    EXPECT_EQ(promptsAtPauses,
              std::vector<std::string>{"Maze not saved, quit anyway [y/N] : " + c.echo})
        << c.answer;
    EXPECT_EQ(clock.sleeps, std::vector<int>{250});
    // The maze stays as it was drawn.
    EXPECT_EQ(Char(35, 7), maze::kPlayerMark) << c.answer;
    if (!c.leaves) {
      EXPECT_EQ(Row(24), std::string(80, ' ')) << c.answer;
      EXPECT_EQ(Cursor(), std::make_pair(40, 9)) << c.answer;
      EXPECT_EQ(editor::Foreground(editor), kLightGrey) << c.answer;
    }
  }
}

// What the maze area holds decides, not which keys were pressed: a fresh
// maze, one drawn back as it was, one cleared back to blocks all leave at
// once; any glyph that differs asks.
TEST_F(EditLoop, EscLeavesAtOnceWhenTheMazeIsAsStartedOrDrawnBack) {
  const std::pair<std::string, bool> cases[] = {
      {"", false},
      {"x", false},
      {"  " + Special(scan::kHome) + "XX", false},
      {"  ;<=" + Special(scan::kDel) + "y", false},
      {" ", true},
      {Special(scan::kPgDn) + Special(scan::kEnd) + "<", true},
  };
  for (const auto& [keys, asks] : cases) {
    Start();
    SCOPED_TRACE(keys);
    Press(keys);
    clock.sleeps.clear();
    sleepsSeen = 0;
    console.Type("\x1b");
    if (asks) console.Type("n");
    EXPECT_EQ(editor::EditStep(editor), asks) << keys;
    EXPECT_TRUE(console.keys.empty()) << keys;
    EXPECT_EQ(clock.sleeps.empty(), !asks) << keys;
    EXPECT_EQ(Row(24), std::string(80, ' ')) << keys;
  }
}

// The editor has the local keyboard only: the terminal's arrow decodes to
// the code a caller's arrow has in the door, and moves the cursor.
TEST_F(EditLoop, TheTerminalsArrowIsTheCallersArrow) {
  for (const std::u32string_view sent :
       {std::u32string_view(U"\x1b[A"), std::u32string_view(U"\x1bOA")}) {
    console::TerminalKeyDecoder local;
    for (const char32_t c : sent) local.Feed(c);
    std::string keys;
    while (const auto key = local.ReadKey())
      keys += key->Special() ? Special(key->scanCode) : std::string(1, static_cast<char>(key->character));
    caller::CallerKeyDecoder caller;
    for (const char32_t c : sent) caller.Feed(static_cast<std::uint8_t>(c), 0);
    const auto callerKey = caller.TakeKey();
    ASSERT_TRUE(callerKey.has_value());
    EXPECT_EQ(keys, Special(callerKey->scanCode));
    editor::MoveTo(editor, 30, 10);
    Press(keys);
    EXPECT_EQ(Cursor(), std::make_pair(30, 9));
  }
}

struct QuitKeyCase {
  std::string drawn;  // keys pressed first; a blank leaves the maze changed
  std::string keys;
  std::vector<std::string> prompts;  // the prompt row at each pause
  bool leaves;
  std::pair<int, int> cursor;  // when the editor stays, from (30, 10)
};

// The help panel offers "ESC, Q..Quit": a typed Q or q leaves as Esc does,
// asking first for a changed maze, while PgDn (whose scan code Q is) still
// moves to the bottom row. Esc answers no at every question of the editor.
TEST_F(EditLoop, QuitKeysAndEscAtEveryQuestion) {
  const std::string quit = "Maze not saved, quit anyway [y/N] : ";
  const std::string clear = "Clear Maze [y/N] : ";
  const std::string overwrite = "MAZE.2 exists, overwrite [y/N] : ";
  const QuitKeyCase cases[] = {
      {"", "Q", {}, true, {}},
      {"", "q", {}, true, {}},
      {"", "\x1b", {}, true, {}},
      {"", Special(scan::kPgDn), {}, false, {30, 23}},
      {" ",
       "Q"
       "n",
       {quit + "No"},
       false,
       {30, 10}},
      {" ",
       "q"
       "y",
       {quit + "Yes"},
       true,
       {}},
      {" ",
       "Q"
       "\x1b",
       {quit + "No"},
       false,
       {30, 10}},
      {" ",
       "\x1b"
       "\x1b",
       {quit + "No"},
       false,
       {30, 10}},
      {" ", Special(scan::kPgDn), {}, false, {30, 23}},
      {"",
       "."
       "\x1b",
       {clear + "No"},
       false,
       {30, 10}},
      {"", Special(scan::kDel) + "\x1b", {clear + "No"}, false, {30, 10}},
      {"",
       "D2\r"
       "\x1b",
       {overwrite + "No"},
       false,
       {21, 1}},
      {"", Special(scan::kF10) + "2\r\x1b", {overwrite + "No"}, false, {21, 1}},
  };
  testing_support::TempWorkDir dir;
  RecordPromptAtPauses();
  for (const QuitKeyCase& c : cases) {
    const std::string name = "drawn \"" + c.drawn + "\", keys \"" + c.keys + "\"";
    dir.Write("MAZE.2", "old maze\r\n");
    Start();
    Press(c.drawn);
    editor::MoveTo(editor, 30, 10);
    promptsAtPauses.clear();
    console.Type(c.keys);
    bool running = true;
    while (running && !console.keys.empty()) running = editor::EditStep(editor);
    EXPECT_TRUE(console.keys.empty()) << name;
    EXPECT_EQ(running, !c.leaves) << name;
    EXPECT_EQ(promptsAtPauses, c.prompts) << name;
    // Nothing was cleared or written.
    EXPECT_EQ(Row(10, 21, 60), kBlockRow) << name;
    EXPECT_EQ(dir.Read("MAZE.2"), "old maze\r\n") << name;
    if (!c.leaves) {
      EXPECT_EQ(Cursor(), c.cursor) << name;
      EXPECT_EQ(Row(24), std::string(80, ' ')) << name;
    }
  }
}

}  // namespace
