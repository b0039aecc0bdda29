/*
 * Tests the editor's local keyboard input on the fixture's fake console and clock: line entry with
 * its editing keys, the echo colour, answers limited to a set of allowed keys, edit keys where a
 * special key's scan code stands as the key, and pauses that present the screen before sleeping.
 */
#include "editor/editor_console.h"

#include <gtest/gtest.h>

#include <vector>

#include "editor_fixture.h"

namespace {

using editor_testing::EditorFixture;
using editor_testing::Special;
namespace scan = console::scan;

class EditorConsole : public ::testing::Test, public EditorFixture {};

// Each case types keys into a field of maxLength characters and gives both the returned text and
// what row 24 shows after the ">" mark.
struct LineCase {
  const char* name;
  std::string keys;
  int maxLength;
  std::string result;
  std::string shown;  // row 24 afterwards, trailing blanks removed
};

TEST_F(EditorConsole, LineInput) {
  const LineCase cases[] = {
      {"a full field ignores further keys", "1234\r", 3, "123", "123"},
      {"backspace at the start does nothing", "\b\b12\r", 3, "12", "12"},
      {"backspace takes back one key", "12\b3\r", 3, "13", "13"},
      {"Ctrl-X erases the line",
       "12\x18"
       "9\r",
       3, "9", "9"},
      {"Ctrl-U erases the line", "123\x15\r", 3, "", ""},
      {"Enter at once", "\r", 3, "", ""},
      {"Ctrl-N ends the line", "7\x0e", 3, "7", "7"},
      {"LF and other controls are ignored",
       "\n\t\x1b\xb0"
       "5\r",
       3, "5", "5"},
      {"special keys are ignored whole", Special(scan::kUp) + Special(scan::kF1) + "4\r", 3, "4",
       "4"},
      {"letters keep their case", "aB\r", 3, "aB", "aB"},
  };
  // Each case starts from a blanked prompt row with ">" written, so the echo is compared after
  // that mark.
  for (const LineCase& c : cases) {
    editor::BlankPromptLine(editor);
    editor::Write(editor, ">");
    console.Type(c.keys);
    EXPECT_EQ(editor::ReadLocalText(editor, c.maxLength), c.result) << c.name;
    EXPECT_EQ(TrimmedRow(24), ">" + c.shown) << c.name;
    // Enter leaves the cursor at the start of the last row.
    EXPECT_EQ(Cursor(), std::make_pair(1, 25)) << c.name;
    // Every case ends in Enter or Ctrl-N, so an empty queue shows the line stops reading at its
    // ending key and leaves nothing behind.
    EXPECT_TRUE(console.keys.empty()) << c.name;
  }
}

// The backspace wipes column 2 again, while column 1 keeps the colour the echo was written in,
// light blue on black (0x09).
TEST_F(EditorConsole, TheEchoIsInTheCurrentColour) {
  editor::MoveTo(editor, 1, 24);
  editor::SetForeground(editor, 9);
  console.Type("12\b\r");
  editor::ReadLocalText(editor, 3);
  EXPECT_EQ(Attr(1, 24), 0x09);
  EXPECT_EQ(Char(2, 24), ' ');
}

TEST_F(EditorConsole, AnswersTakeOnlyTheAllowedKeys) {
  // Shift-F6 has the scan code of "Y"; it must not answer a question.
  console.Type(Special(0x59) + "x5n");
  // The x and the 5 are not in the allowed set and are skipped; the lower-case n comes back as
  // 'N'.
  EXPECT_EQ(editor::ReadAnswer(editor, "YN\n\r"), 'N');
  EXPECT_TRUE(console.keys.empty());
}

// The Left arrow's scan code and a typed k both come back as 'K', told apart only by the special
// flag; the leading 5 is outside the allowed set and is skipped.
TEST_F(EditorConsole, EditKeysTakeScanCodesAsKeys) {
  console.Type("5" + Special(scan::kLeft) + "k");
  const editor::EditKey left = editor::ReadEditKey(editor, "K");
  EXPECT_EQ(left.code, 'K');
  EXPECT_TRUE(left.special);
  const editor::EditKey typed = editor::ReadEditKey(editor, "K");
  EXPECT_EQ(typed.code, 'K');
  EXPECT_FALSE(typed.special);
  EXPECT_TRUE(console.keys.empty());
}

// A single present comes before the sleep, and the fake clock moves on by the whole 500 ms.
TEST_F(EditorConsole, WaitsShowTheScreenFirst) {
  editor::Pause(editor, 500);
  EXPECT_EQ(console.presents, 1);
  EXPECT_EQ(clock.sleeps, std::vector<int>{500});
  EXPECT_EQ(clock.ms, 500);
}

}  // namespace
