/*
 * Checks line entry from either side. ReadLine takes at most maxLength keys, echoes each accepted
 * key to the caller, rubs out with backspace, space, backspace, and always finishes with a line
 * end. ReadText and ReadTextOrEscape are the forms the game calls; only the second gives the
 * question up on Esc, returning nullopt.
 */
#include "prompts/line_input.h"

#include <gtest/gtest.h>

#include <optional>
#include <string>

#include "door/console_output.h"
#include "support/fakes.h"

namespace {

using testing_support::DoorFixture;
using testing_support::FakeLine;

const std::string kRubOut = "\b \b";
// Every read, even an empty one, ends by sending this: 0x07, CR LF, 0x07 again.
const std::string kLineEnd =
    caller::AnsiColourSequence(0x07) + "\r\n" + caller::AnsiColourSequence(0x07);

class LineInput : public ::testing::Test {
 protected:
  DoorFixture f;
  // Declared after f so the fixture exists when MakeRemote runs.
  FakeLine& line = f.MakeRemote();
};

struct LineCase {
  const char* name;
  std::string keys;
  int maxLength;
  bool keepCase;
  std::string result;
  std::string echo;
};

TEST_F(LineInput, Table) {
  // A full field drops further keys but still consumes them. Ctrl-X and Ctrl-U rub out each
  // character. Ctrl-N ends the line like Enter. LF, tab, Esc and bytes from 0x80 up are ignored.
  // With keepCase false, letters are upper-cased.
  const LineCase cases[] = {
      {"full field ignores the fourth key", "1234\r", 3, true, "123", "123"},
      {"backspace at the start writes nothing", "\b\bab\r", 10, true, "ab", "ab"},
      {"backspace removes the last key", "ab\bc\r", 10, true, "ac", "ab" + kRubOut + "c"},
      {"DEL acts as backspace", "ab\x7f\r", 10, true, "a", "ab" + kRubOut},
      {"Ctrl-X erases the line", "ab\x18z\r", 10, true, "z", "ab" + kRubOut + kRubOut + "z"},
      {"Ctrl-U erases the line", "ab\x15\r", 10, true, "", "ab" + kRubOut + kRubOut},
      {"Enter at once", "\r", 10, true, "", ""},
      {"Ctrl-N ends the line", "ok\x0e", 10, true, "ok", "ok"},
      {"LF and other controls are ignored",
       "a\n\t\x1b\x80\xff"
       "b\r",
       10, true, "ab", "ab"},
      {"upper-case mode", "aZ1\r", 10, false, "AZ1", "AZ1"},
      {"keep-case mode", "aZ1\r", 10, true, "aZ1", "aZ1"},
      {"caret and backslash are plain keys", "^\\1B\r", 10, true, "^\\1B", "^\\1B"},
      {"no room at all", "abc\r", 0, true, "", ""},
  };
  for (const LineCase& c : cases) {
    line.sent.clear();
    line.pending.clear();
    line.Receive(c.keys);
    EXPECT_EQ(prompts::ReadLine(f.door, c.maxLength, c.keepCase), c.result) << c.name;
    EXPECT_EQ(line.AllSent(), c.echo + kLineEnd) << c.name;
    // Empty input shows that every key, including one dropped for a full field, was consumed.
    EXPECT_TRUE(line.input.empty()) << c.name;
  }
}

TEST_F(LineInput, LocalKeysAndTheScreen) {
  // Ctrl-X erases "hello", so only "hi" stays on row 1, and the line end moves the cursor to row
  // 2.
  f.console.Type("hello\x18hi\r");
  EXPECT_EQ(prompts::ReadText(f.door, 20), "hi");
  EXPECT_EQ(f.RowTrimmed(1), "hi");
  EXPECT_EQ(f.door.screen.cursorRow, 2);
}

TEST_F(LineInput, WaitsThroughTheKeyWaitForEachKey) {
  std::string keys = "42\r";
  int waits = 0;
  // Each wait hands over one key, so three waits for "42\r" show that the reader waits on the
  // clock once per key.
  f.clock.onWait = [&] {
    ++waits;
    if (!keys.empty()) {
      line.Receive(keys.substr(0, 1));
      keys.erase(0, 1);
    }
  };
  EXPECT_EQ(prompts::ReadText(f.door, 5), "42");
  EXPECT_EQ(waits, 3);
}

// Esc gives a question up where the asker allows it, and is ignored where
// it does not; from either side.
TEST_F(LineInput, EscGivesTheQuestionUpOnlyWhereAllowed) {
  f.console.Type("ab\x1b");
  EXPECT_EQ(prompts::ReadTextOrEscape(f.door, 5), std::nullopt);
  line.Receive("12\x1b");
  EXPECT_EQ(prompts::ReadTextOrEscape(f.door, 5), std::nullopt);
  f.console.Type("ab\x1b\r");
  EXPECT_EQ(prompts::ReadTextOrEscape(f.door, 5), std::nullopt);
  // The Enter after it is left for whatever reads next.
  ASSERT_EQ(f.console.keys.size(), 1u);
  f.console.keys.clear();
  // Plain ReadText ignores Esc, so "ab", Esc, "c" gives "abc".
  f.console.Type(
      "ab\x1b"
      "c\r");
  EXPECT_EQ(prompts::ReadText(f.door, 5), "abc");
  f.console.Type("42\r");
  EXPECT_EQ(prompts::ReadTextOrEscape(f.door, 5), "42");
}

}  // namespace
