// The caller's whole screen at the start of a call and after a repaint from
// scratch: lean output clears it first, whatever the BBS left on it, and
// keys that reached the door before its opening screen do not answer it.
#include <gtest/gtest.h>

#include <string>
#include <utility>
#include <vector>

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
  f.UseOutput(caller::OutputMode::kLean);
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
  sysop::Flush(f.door);
  // The clear, then the one move and the two glyphs: the model knows the
  // rest of the screen is the clear's blank.
  EXPECT_EQ(line.sent, std::string(kClearInGrey) + "\x1b[5;10H\x1b[1;33;44mHi");
}

// Whatever the door's pen when it first flushes, the caller's screen is
// cleared with the plain pen, and the door's blanks in another colour are
// drawn over it: a blinking pen (the door set ESC[5m) must not leave blink
// in every blank, which a terminal with iCE colours shows as a bright
// background while the local screen stays black.
struct PenCase {
  const char* name;
  const char* pen;  // what the door sets before it first flushes
};

TEST(CallerFirstPicture, ClearsWithThePlainPenAndKeepsTheModelHonest) {
  const PenCase cases[] = {
      {"blue", "\x1b[1;37;44m"},
      {"blinking", "\x1b[5m"},
      {"blinking on red", "\x1b[5;33;41m"},
  };
  for (const PenCase& c : cases) {
    SCOPED_TRACE(c.name);
    DoorFixture f;
    auto& line = LeanCaller(f);
    door::WriteText(f.door, c.pen);
    sysop::Flush(f.door);
    EXPECT_EQ(line.sent, kClearInGrey);
    CallerTerminal terminal;
    terminal.Receive(line.sent);
    EXPECT_EQ(DifferencesFromCaller(f.door.screen, terminal), "");
    EXPECT_EQ(terminal.At(40, 12).background, 0);  // no blink, no colour
    // The door's text and blanks in its pen are drawn over the plain clear.
    door::MoveCursor(f.door, 1, 3);
    door::WriteText(f.door, "Pen\x1b[K");
    sysop::Flush(f.door);
    terminal.Receive(std::string_view(line.sent).substr(kClearInGrey.size()));
    EXPECT_EQ(DifferencesFromCaller(f.door.screen, terminal), "");
    EXPECT_EQ(terminal.At(40, 12).background, 0);
  }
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
  sysop::Flush(f.door);
  terminal.Receive(line.sent);
  EXPECT_EQ(DifferencesFromCaller(f.door.screen, terminal), "");
  EXPECT_EQ(RowText(terminal, 24), std::string(80, ' '));
  EXPECT_EQ(RowText(terminal, 25), std::string(80, ' '));
}

TEST(CallerFirstPicture, ARepaintFromScratchClearsAgain) {
  DoorFixture f;
  auto& line = LeanCaller(f);
  DrawHi(f);
  sysop::Flush(f.door);
  line.sent.clear();
  sysop::Flush(f.door);
  EXPECT_EQ(line.sent, "");  // the model is up to date: nothing to clear
  f.door.caller.ForgetScreen();
  sysop::Flush(f.door);
  EXPECT_EQ(line.sent, std::string(kClearInGrey) + "\x1b[5;10H\x1b[1;33;44mHi");
}

TEST(CallerFirstPicture, LiteralOutputKeepsTheDoorsBytes) {
  DoorFixture f;
  auto& line = f.MakeRemote();
  f.UseOutput(caller::OutputMode::kLiteral);
  door::WriteText(f.door, "Hi");
  sysop::Flush(f.door);
  EXPECT_EQ(line.sent, "Hi");
}

TEST(TypeAhead, KeysBeforeTheDiscardAreGoneAndLaterOnesCount) {
  DoorFixture f;
  auto& line = LeanCaller(f);
  line.Receive("\r\rN");  // the Enter that chose the door, and type-ahead
  sysop::DiscardTypeAhead(f.door);
  EXPECT_FALSE(sysop::KeyWaiting(f.door));
  line.ReceiveAt(5000, "x");
  EXPECT_EQ(sysop::WaitKey(f.door), 'x');
  EXPECT_GE(f.clock.ms, 5000);
}

// A BBS that relays the door's output delivers the picture some time after
// the door wrote it; the caller's terminal answers the request that follows
// the picture once it has shown it. Every key before that answer was typed
// before the caller saw the picture; the first key after it answers the wait.
struct RelayCase {
  const char* name;
  bool answeredAtStart;  // the terminal answered the request at the call's start
  std::vector<std::pair<std::int64_t, std::string>> arrivals;  // at ms after the picture left
  std::uint8_t expected;
  std::int64_t notBeforeMs;
};

TEST(TypeAhead, KeysBeforeTheTerminalsAnswerAreGone) {
  const RelayCase cases[] = {
      {"key typed while the relay held the picture",
       true,
       {{20, " "}, {60, "\x1b[1;1R"}, {500, "k"}},
       'k',
       500},
      {"key in the same read as the answer", true, {{40, " \r\x1b[12;40Ry"}}, 'y', 40},
      {"answer split by the network", true, {{30, "x\x1b[1"}, {45, ";1R"}, {70, "k"}}, 'k', 70},
      {"a terminal that never answered: a short time", false, {{100, " "}, {400, "k"}}, 'k', 400},
      {"an answering terminal that stays silent now",
       true,
       {{100, " "}, {2900, "x"}, {3100, "k"}},
       'k',
       3100},
  };
  for (const RelayCase& c : cases) {
    SCOPED_TRACE(c.name);
    DoorFixture f;
    auto& line = LeanCaller(f);
    f.door.session.terminalAnswers = c.answeredAtStart;
    f.clock.maxWaitStepMs = 10;
    line.Receive("\r");  // the Enter that chose the door
    DrawHi(f);
    for (const auto& [atMs, bytes] : c.arrivals) line.ReceiveAt(atMs, bytes);
    sysop::DiscardTypeAhead(f.door);
    // The request follows the picture.
    EXPECT_TRUE(line.sent.ends_with("Hi\x1b[6n") ||
                line.sent.find("Hi") < line.sent.find("\x1b[6n"))
        << line.sent;
    EXPECT_EQ(sysop::WaitKey(f.door), c.expected);
    EXPECT_GE(f.clock.ms, c.notBeforeMs);
  }
}

TEST(TypeAhead, AHalfUtf8KeyIsDiscardedToo) {
  DoorFixture f;
  auto& line = LeanCaller(f);
  f.door.caller.UseCharset(caller::Charset::kUtf8);
  line.Receive("\xc3");                     // the first byte of a two-byte key
  EXPECT_FALSE(f.door.caller.CharReady());  // decoded as far as it goes
  sysop::DiscardTypeAhead(f.door);
  line.ReceiveAt(1000, "\xa9");  // the rest of it: no key on its own
  line.ReceiveAt(2000, "y");
  EXPECT_EQ(sysop::WaitKey(f.door), 'y');
}

}  // namespace
