// The caller's whole screen at the start of a call and after a repaint from
// scratch: lean output clears it first, whatever the BBS left on it, and
// keys that reached the door before its opening screen do not answer it.
#include <gtest/gtest.h>

#include <string>

#include "caller/caller_stage.h"
#include "door/console_output.h"
#include "screens/screen_checks.h"
#include "support/fakes.h"
#include "sysop/key_wait.h"
#include "sysop/supervision.h"

namespace {

using screens_test::CallerTerminal;
using screens_test::DifferencesFromCaller;
using testing_support::DoorFixture;

constexpr std::string_view kClearInGrey = "\x1b[0;37;40m\x1b[2J\x1b[H";

testing_support::FakeLine& LeanCaller(DoorFixture& f) {
  auto& line = f.MakeRemote();
  f.UseOutput(door::OutputMode::kLean);
  return line;
}

// A few cells in colour on the door's blank screen, the colour set back to
// the door's grey on black.
void DrawHi(DoorFixture& f) {
  door::MoveCursor(f.door, 10, 5);
  door::SetColour(f.door, 14, 1);
  door::WriteText(f.door, "Hi");
  door::SetColour(f.door, 7, 0);
}

std::string RowText(const CallerTerminal& terminal, int row) {
  std::string text;
  for (int column = 1; column <= 80; ++column) {
    const char32_t glyph = terminal.At(column, row).glyph;
    text += glyph == 0 ? ' ' : static_cast<char>(glyph < 128 ? glyph : '?');
  }
  return text;
}

TEST(CallerFirstPicture, ClearsTheScreenThenSendsOnlyWhatIsNoBlank) {
  DoorFixture f;
  auto& line = LeanCaller(f);
  DrawHi(f);
  door::Flush(f.door);
  // The clear, then the one move and the two glyphs: the model knows the
  // rest of the screen is the clear's blank.
  EXPECT_EQ(line.sent, std::string(kClearInGrey) + "\x1b[5;10H\x1b[1;33;44mHi");
}

TEST(CallerFirstPicture, ClearsInTheDoorsColourAndKeepsTheModelHonest) {
  DoorFixture f;
  auto& line = LeanCaller(f);
  // The door's colour is blue when it first flushes; its screen holds black
  // blanks, which must still be drawn over the blue the clear leaves.
  door::SetColour(f.door, 15, 1);
  door::MoveCursor(f.door, 1, 3);
  door::WriteText(f.door, "Blue");
  door::Flush(f.door);
  EXPECT_TRUE(line.sent.starts_with("\x1b[0;1;37;44m\x1b[2J\x1b[H")) << line.sent;
  EXPECT_EQ(DifferencesFromCaller(f.door.screen, line.sent), "");
}

TEST(CallerFirstPicture, TextTheBbsLeftOnTheCallersScreenIsGone) {
  DoorFixture f;
  auto& line = LeanCaller(f);
  CallerTerminal terminal;
  // The BBS's menu, its prompt on row 25 and the key the caller typed, as a
  // package that does not clear before a door leaves them.
  terminal.Receive("\x1b[2J\x1b[10;5HDoors menu\x1b[24;1H(N) Nibblet\r\n[Time Left 240m]-> N");
  ASSERT_NE(RowText(terminal, 25).find("[Time Left 240m]-> N"), std::string::npos);
  DrawHi(f);
  door::Flush(f.door);
  terminal.Receive(line.sent);
  EXPECT_EQ(DifferencesFromCaller(f.door.screen, terminal), "");
  EXPECT_EQ(RowText(terminal, 24), std::string(80, ' '));
  EXPECT_EQ(RowText(terminal, 25), std::string(80, ' '));
}

TEST(CallerFirstPicture, ARepaintFromScratchClearsAgain) {
  DoorFixture f;
  auto& line = LeanCaller(f);
  DrawHi(f);
  door::Flush(f.door);
  line.sent.clear();
  door::Flush(f.door);
  EXPECT_EQ(line.sent, "");  // the model is up to date: nothing to clear
  f.door.caller.ForgetScreen();
  door::Flush(f.door);
  EXPECT_EQ(line.sent, std::string(kClearInGrey) + "\x1b[5;10H\x1b[1;33;44mHi");
}

TEST(CallerFirstPicture, LiteralOutputKeepsTheDoorsBytes) {
  DoorFixture f;
  auto& line = f.MakeRemote();
  f.UseOutput(door::OutputMode::kLiteral);
  door::WriteText(f.door, "Hi");
  door::Flush(f.door);
  EXPECT_EQ(line.sent, "Hi");
}

TEST(TypeAhead, KeysBeforeTheDiscardAreGoneAndLaterOnesCount) {
  DoorFixture f;
  auto& line = LeanCaller(f);
  line.Receive("\r\rN");  // the Enter that chose the door, and type-ahead
  door::DiscardTypeAhead(f.door);
  EXPECT_FALSE(door::KeyWaiting(f.door));
  line.ReceiveAt(5000, "x");
  EXPECT_EQ(door::WaitKey(f.door), 'x');
  EXPECT_GE(f.clock.ms, 5000);
}

TEST(TypeAhead, AHalfUtf8KeyIsDiscardedToo) {
  DoorFixture f;
  auto& line = LeanCaller(f);
  f.door.caller.UseCharset(door::Charset::kUtf8);
  line.Receive("\xc3");                     // the first byte of a two-byte key
  EXPECT_FALSE(f.door.caller.CharReady());  // decoded as far as it goes
  door::DiscardTypeAhead(f.door);
  line.ReceiveAt(1000, "\xa9");  // the rest of it: no key on its own
  line.ReceiveAt(2000, "y");
  EXPECT_EQ(door::WaitKey(f.door), 'y');
}

}  // namespace
