#include "sysop/chat_mode.h"

#include <gtest/gtest.h>

#include <ostream>
#include <string>
#include <vector>

#include "door/console_output.h"
#include "interrupted_call.h"
#include "screens/screen_checks.h"

namespace {

using door_test::Caller;
using door_test::Look;
using door_test::PaintInterruptedScreen;
using door_test::PlayWhenIdle;
using door_test::RunWaitKey;
using door_test::Sysop;
using door_test::SysopSpecial;
using door_test::WindowDifferences;
using screens_test::CallerTerminal;
using screens_test::DifferencesFromCaller;
using screens_test::ShowsAt;
using screens_test::TextAt;
using testing_support::DoorFixture;

constexpr auto kF10 = console::scan::kF10;
const std::string kEsc = "\x1b";
const std::string kDividerLeft(32, '\xCD');
const std::string kDividerRight(35, '\xCD');

std::string Repeat(char c, int count) {
  return std::string(static_cast<std::size_t>(count), c);
}

std::string Trimmed(const DoorFixture& f, int row) {
  return f.RowTrimmed(row);
}

// A remote ANSI caller at 38400 with the sysop at the local keyboard.
struct RemoteChat : DoorFixture {
  RemoteChat() { MakeRemote(); }
};

// The sysop opens the chat with F10, the steps are played in it, and the
// sysop's Esc ends it; the key typed next must then reach the door. Every
// look among the steps must have come.
void ChatThenEsc(DoorFixture& f, std::vector<door_test::Step> steps) {
  int looks = 0;
  int looked = 0;
  for (door_test::Step& step : steps)
    if (step.kind == door_test::Step::Kind::kLook) {
      ++looks;
      step.look = [&looked, look = std::move(step.look)] {
        ++looked;
        look();
      };
    }
  steps.push_back(Sysop(kEsc));
  steps.push_back(Sysop("x"));
  f.console.Special(kF10);
  PlayWhenIdle(f, std::move(steps));
  EXPECT_EQ(RunWaitKey(f).key, 'x');
  f.clock.onWait = nullptr;
  EXPECT_EQ(looked, looks) << "the chat ended before every look";
}

TEST(SplitScreenChat, DividerTwoCursorsAndColours) {
  RemoteChat f;
  ChatThenEsc(f, {Sysop("Hi"), Caller("Yo"), Sysop("!"), Look([&] {
                    const auto& s = f.door.screen;
                    EXPECT_EQ(f.Row(11, 1, 32), kDividerLeft);
                    EXPECT_TRUE(ShowsAt(s, 33, 11, "[", 14, 0));
                    EXPECT_TRUE(ShowsAt(s, 34, 11, " Chat Mode ", 10, 0));
                    EXPECT_TRUE(ShowsAt(s, 45, 11, "]", 14, 0));
                    EXPECT_EQ(f.Row(11, 46, 80), kDividerRight);
                    for (int column : {1, 32, 46, 80}) EXPECT_EQ(f.Attr(column, 11), 14);
                    EXPECT_TRUE(ShowsAt(s, 1, 1, "Hi!", 15, 0));
                    EXPECT_TRUE(ShowsAt(s, 1, 12, "Yo", 11, 0));
                    for (int row : {2, 10, 13, 21, 22, 23}) EXPECT_EQ(Trimmed(f, row), "") << row;
                    // The sysop typed last: both cursors stand after "Hi!".
                    EXPECT_EQ(s.cursorColumn, 4);
                    EXPECT_EQ(s.cursorRow, 1);
                    CallerTerminal caller;
                    caller.Receive(f.line->AllSent());
                    EXPECT_EQ(caller.CursorColumn(), 4);
                    EXPECT_EQ(caller.CursorRow(), 1);
                    EXPECT_EQ(DifferencesFromCaller(s, f.line->AllSent()), "");
                  }),
                  Caller("u"), Look([&] {
                    // Back on the caller's side, where its cursor was.
                    EXPECT_TRUE(ShowsAt(f.door.screen, 1, 12, "You", 11, 0));
                    EXPECT_EQ(f.door.screen.cursorColumn, 4);
                    EXPECT_EQ(f.door.screen.cursorRow, 12);
                  })});
}

// Rows are those of the side's area: the first row typed on and the next.
struct WrapCase {
  const char* name;
  sysop::ChatSide side;
  std::string typed;
  std::string firstRow;
  std::string nextRow;
  int cursorColumn;  // on the next row
};

class SplitScreenWrap : public ::testing::TestWithParam<WrapCase> {};

TEST_P(SplitScreenWrap, CarriesToTheNextRow) {
  const WrapCase& c = GetParam();
  RemoteChat f;
  const bool sysop = c.side == sysop::ChatSide::kSysop;
  const int top = sysop ? 1 : 12;
  ChatThenEsc(f, {sysop ? Sysop(c.typed) : Caller(c.typed), Look([&] {
                    EXPECT_EQ(Trimmed(f, top), c.firstRow);
                    EXPECT_EQ(Trimmed(f, top + 1), c.nextRow);
                    EXPECT_EQ(f.door.screen.cursorColumn, c.cursorColumn);
                    EXPECT_EQ(f.door.screen.cursorRow, top + 1);
                    EXPECT_EQ(DifferencesFromCaller(f.door.screen, f.line->AllSent()), "");
                  })});
}

INSTANTIATE_TEST_SUITE_P(
    Rows, SplitScreenWrap,
    ::testing::Values(
        // 79 characters and a blank: the next row begins, the blank unseen.
        WrapCase{"BlankAfter79", sysop::ChatSide::kSysop, Repeat('x', 79) + " y", Repeat('x', 79),
                 "y", 2},
        // A blank as the 79th character starts the next row too.
        WrapCase{"BlankAs79th", sysop::ChatSide::kSysop, Repeat('x', 78) + " y", Repeat('x', 78),
                 "y", 2},
        // A word reaching the end of the row moves to the next one with the new character.
        WrapCase{"WordCarried", sysop::ChatSide::kSysop, Repeat('a', 73) + " bcdefg",
                 Repeat('a', 73), "bcdefg", 7},
        WrapCase{"WordCarriedForCaller", sysop::ChatSide::kCaller,
                 "one " + Repeat('a', 69) + " bcdefg", "one " + Repeat('a', 69), "bcdefg", 7},
        // A row without a blank keeps its characters; only the new one moves.
        WrapCase{"NoBlank", sysop::ChatSide::kSysop, Repeat('a', 79) + "b", Repeat('a', 79), "b", 2},
        WrapCase{"NoBlankForCaller", sysop::ChatSide::kCaller, Repeat('a', 79) + "bc",
                 Repeat('a', 79), "bc", 3},
        // Enter and Backspace.
        WrapCase{"EnterAndBackspace", sysop::ChatSide::kCaller, "abc\b\bX\rnext", "aX", "next", 5}),
    [](const auto& test) { return std::string(test.param.name); });

class SplitScreenScroll : public ::testing::TestWithParam<sysop::ChatSide> {};

TEST_P(SplitScreenScroll, TheEleventhLineScrollsTheSideAlone) {
  const bool sysop = GetParam() == sysop::ChatSide::kSysop;
  const int top = sysop ? 1 : 12;
  const int colour = sysop ? 15 : 11;
  RemoteChat f;
  std::string lines;
  for (int n = 1; n <= 10; ++n) lines += "line " + std::to_string(n) + "\r";
  ChatThenEsc(f,
              {sysop ? Caller("other side") : Sysop("other side"),
               sysop ? Sysop(lines + "next") : Caller(lines + "next"), Look([&] {
                 const auto& s = f.door.screen;
                 for (int n = 7; n <= 10; ++n)
                   EXPECT_TRUE(ShowsAt(s, 1, top + n - 7, "line " + std::to_string(n), colour, 0));
                 EXPECT_TRUE(ShowsAt(s, 1, top + 4, "next", colour, 0));
                 for (int row = top + 5; row <= top + 9; ++row) EXPECT_EQ(Trimmed(f, row), "");
                 EXPECT_EQ(s.cursorRow, top + 4);
                 EXPECT_EQ(s.cursorColumn, 5);
                 // The divider and the other side stay as they were.
                 EXPECT_EQ(f.Row(11, 1, 32), kDividerLeft);
                 EXPECT_EQ(Trimmed(f, sysop ? 12 : 1), "other side");
                 EXPECT_EQ(DifferencesFromCaller(s, f.line->AllSent()), "");
               })});
}

INSTANTIATE_TEST_SUITE_P(Sides, SplitScreenScroll,
                         ::testing::Values(sysop::ChatSide::kSysop, sysop::ChatSide::kCaller),
                         [](const auto& test) {
                           return std::string(test.param == sysop::ChatSide::kSysop ? "Sysop"
                                                                                   : "Caller");
                         });

TEST(SplitScreenChat, OnlyTheSysopsEscEndsIt) {
  RemoteChat f;
  f.console.Special(kF10);
  bool looked = false;
  PlayWhenIdle(f,
               {Caller(kEsc + "Q"), Look([&] {
                  looked = true;
                  EXPECT_TRUE(f.door.supervision.inChat);
                  // The caller's Esc shows as its glyph; it is not sent on as an escape.
                  EXPECT_EQ(f.line->AllSent().find("\x1bQ"), std::string::npos);
                  EXPECT_TRUE(TextAt(f.door.screen, 1, 12, "←Q"));
                  EXPECT_EQ(f.Row(11, 1, 32), kDividerLeft);
                }),
                Sysop(kEsc), Look([&] { EXPECT_FALSE(f.door.supervision.inChat); }), Sysop("x")});
  EXPECT_EQ(RunWaitKey(f).key, 'x');
  EXPECT_TRUE(looked);
}

TEST(SplitScreenChat, AHotKeyDoesNotLetTheCallersNextBytePassForTheSysops) {
  RemoteChat f;
  ChatThenEsc(f, {SysopSpecial(console::scan::kF7), Caller(kEsc), Caller("ok"), Look([&] {
                    EXPECT_TRUE(f.door.supervision.inChat);
                    EXPECT_EQ(f.door.session.timeLimit, 65);
                    EXPECT_TRUE(TextAt(f.door.screen, 1, 12, "←ok"));
                  })});
}

TEST(SplitScreenChat, ASecondF10InsideTheChatIsIgnored) {
  RemoteChat f;
  PaintInterruptedScreen(f);
  const console::ScreenCells interrupted = f.door.screen;
  // One Esc brings the interrupted screen back: no chat inside the chat.
  ChatThenEsc(f, {Sysop("a"), SysopSpecial(kF10), Sysop("b"), Look([&] {
                    EXPECT_EQ(Trimmed(f, 1), "ab");
                    EXPECT_EQ(f.Row(11, 1, 32), kDividerLeft);
                  })});
  EXPECT_EQ(WindowDifferences(interrupted, f.door.screen), "");
  EXPECT_FALSE(f.door.supervision.inChat);
}

TEST(SplitScreenChat, TheInterruptedScreenReappearsOnBothSides) {
  RemoteChat f;
  PaintInterruptedScreen(f);
  const console::ScreenCells interrupted = f.door.screen;
  const std::uint8_t colour = f.door.output.textAttribute;
  std::string lines;
  for (int n = 1; n <= 12; ++n) lines += "row " + std::to_string(n) + "\r";
  ChatThenEsc(f, {Sysop("hello there"), Caller(lines)});

  EXPECT_EQ(WindowDifferences(interrupted, f.door.screen), "");
  EXPECT_EQ(DifferencesFromCaller(f.door.screen, f.line->AllSent()), "");
  EXPECT_EQ(f.door.output.textAttribute, colour);
  EXPECT_EQ(f.door.screen.cursorColumn, 18);
  EXPECT_EQ(f.door.screen.cursorRow, 20);
  CallerTerminal caller;
  caller.Receive(f.line->AllSent());
  EXPECT_EQ(caller.CursorColumn(), 18);
  EXPECT_EQ(caller.CursorRow(), 20);
  // The status line is drawn again below the rebuilt screen.
  EXPECT_NE(f.Row(24).find("Test Caller"), std::string::npos);
}

TEST(SplitScreenChat, ALongSilenceRefreshesTheStatusLineAndNeverEndsTheChat) {
  RemoteChat f;
  const auto nothing = Look([] {});
  // Each wait lasts until the next status-line refresh is due, 61 seconds;
  // the last refresh came after five of them.
  ChatThenEsc(f, {nothing, nothing, nothing, nothing, nothing, Look([&] {
                    EXPECT_EQ(f.clock.ms, 6 * 61000);
                    EXPECT_TRUE(f.door.supervision.inChat);
                    EXPECT_EQ(f.Row(24, 66, 79), "Time On  :   5");
                    EXPECT_EQ(f.Row(25, 66, 79), "Time Left : 55");
                  })});
}

// An arrow types nothing in the chat, from either side, nor after it.
TEST(SplitScreenChat, ArrowsTypeNothingInsideTheChat) {
  RemoteChat f;
  f.console.Special(kF10);
  bool looked = false;
  PlayWhenIdle(f, {SysopSpecial(console::scan::kUp), Sysop("a"), Caller("\x1b[Ab"), Look([&] {
                     looked = true;
                     EXPECT_EQ(Trimmed(f, 1), "a");
                     EXPECT_EQ(Trimmed(f, 12), "b");
                   }),
                   Sysop(kEsc), SysopSpecial(console::scan::kUp), Sysop("z")});
  EXPECT_EQ(RunWaitKey(f).key, 'z');
  EXPECT_TRUE(looked);
}

// --- The line chat ---------------------------------------------------------------

// A caller whose terminal is not ANSI and does not answer the probe.
struct LineChatCall : DoorFixture {
  LineChatCall() {
    MakeRemote();
    UseAnsi(false);
  }
};

// The wait for the probe's answer goes by with nothing from the caller.
door_test::Step ProbeUnanswered() {
  return Look([] {});
}

TEST(LineChat, CallerSilentOnTheProbeGetsTheLineChat) {
  LineChatCall f;
  ChatThenEsc(f, {Sysop("hello\r"), Caller("there"), Look([&] {
                    EXPECT_NE(f.line->AllSent().find("\x1b[6n"), std::string::npos);
                    const int row = f.door.screen.cursorRow;
                    EXPECT_EQ(Trimmed(f, row), "there");
                    // Enter gives one blank line between the lines of text.
                    EXPECT_EQ(Trimmed(f, row - 1), "");
                    EXPECT_EQ(Trimmed(f, row - 2), "hello");
                    EXPECT_EQ(Trimmed(f, row - 4), "Chat mode entered..........");
                    EXPECT_EQ(f.line->AllSent().find("Chat Mode"), std::string::npos);
                  })});
  EXPECT_NE(f.line->AllSent().find("Chat mode ended..........\r\n"), std::string::npos);
  EXPECT_EQ(f.clock.sleeps.back(), 1000);
}

// The line typed on and the one before it, where the cursor stands.
struct LineWrapCase {
  const char* name;
  sysop::ChatSide side;
  std::string typed;
  std::string lineBefore;
  std::string line;
  int cursorColumn;
};

void PrintTo(const LineWrapCase& c, std::ostream* os) {
  *os << c.name;
}

class LineChatWrap : public ::testing::TestWithParam<LineWrapCase> {};

TEST_P(LineChatWrap, CarriesToTheNextLine) {
  const LineWrapCase& c = GetParam();
  LineChatCall f;
  ChatThenEsc(f, {ProbeUnanswered(),
                  c.side == sysop::ChatSide::kSysop ? Sysop(c.typed) : Caller(c.typed), Look([&] {
                    const int row = f.door.screen.cursorRow;
                    EXPECT_EQ(Trimmed(f, row - 1), c.lineBefore);
                    EXPECT_EQ(Trimmed(f, row), c.line);
                    EXPECT_EQ(f.door.screen.cursorColumn, c.cursorColumn);
                  })});
}

INSTANTIATE_TEST_SUITE_P(Lines, LineChatWrap,
                         ::testing::Values(
                             // A word at the end of the line moves to the next.
                             LineWrapCase{"WordCarried", sysop::ChatSide::kCaller,
                                          Repeat('a', 70) + " bcdefghij", Repeat('a', 70),
                                          "bcdefghij", 10},
                             // A line without a blank runs on.
                             LineWrapCase{"NoBlank", sysop::ChatSide::kSysop, Repeat('a', 79) + "bc",
                                          Repeat('a', 79) + "b", "c", 2}),
                         [](const auto& test) { return std::string(test.param.name); });

TEST(Chat, ANonAnsiCallerWhoAnswersTheProbeGetsTheSplitScreen) {
  LineChatCall f;
  ChatThenEsc(f, {Caller("\x1b[1;1R"), Sysop("hi"), Look([&] {
                    EXPECT_TRUE(ShowsAt(f.door.screen, 34, 11, " Chat Mode ", 10, 0));
                    EXPECT_TRUE(ShowsAt(f.door.screen, 1, 1, "hi", 15, 0));
                    EXPECT_EQ(DifferencesFromCaller(f.door.screen, f.line->AllSent()), "");
                  })});
  // The session itself stays without ANSI.
  EXPECT_FALSE(f.door.caller.Ansi());
}

// --- Where the sysop has no console of their own ---------------------------------

struct NoConsoleCase {
  const char* name;
  bool interactive;
  door::Connection connection;
};

class WithoutLocalConsole : public ::testing::TestWithParam<NoConsoleCase> {};

TEST_P(WithoutLocalConsole, ChatAndShellCannotBeReachedAndTheHelpSaysSo) {
  DoorFixture f;
  f.MakeRemote();
  f.console.interactive = GetParam().interactive;
  f.door.session.connection = GetParam().connection;
  f.console.Special(kF10);
  f.console.Special(console::scan::kAltD);
  f.console.Special(console::scan::kHome);
  f.console.Type("a");
  EXPECT_EQ(RunWaitKey(f).key, 'a');
  EXPECT_FALSE(f.door.supervision.inChat);
  EXPECT_EQ(f.console.suspends, 0);
  EXPECT_EQ(f.line->AllSent().find("Chat"), std::string::npos);
  EXPECT_EQ(f.line->AllSent().find("dropped to DOS"), std::string::npos);
  EXPECT_EQ(f.Row(24, 30, 60), "[ALT]+[D] DOS: No Local Console");
  EXPECT_EQ(f.Row(25, 30, 57), "[F10] Chat: No Local Console");
}

INSTANTIATE_TEST_SUITE_P(
    Cases, WithoutLocalConsole,
    ::testing::Values(NoConsoleCase{"Headless", false, door::Connection::kSerial},
                      NoConsoleCase{"CallerOnStandardIo", true, door::Connection::kStdio}),
    [](const auto& test) { return std::string(test.param.name); });

TEST(HelpForm, OffersChatAndShellAtALocalConsole) {
  DoorFixture f;
  f.console.Special(console::scan::kHome);
  f.console.Type("a");
  EXPECT_EQ(RunWaitKey(f).key, 'a');
  EXPECT_EQ(f.Row(24, 30, 50), "[ALT]+[D] Drop To DOS");
  EXPECT_EQ(f.Row(25, 30, 44), "[F10] Chat Mode");
  EXPECT_EQ(f.Row(25, 45, 57), std::string(13, ' '));
}

// A caller without ANSI whose terminal answers the probe gets the split
// screen in the output chosen for ANSI callers, for the chat only: the mode
// is put back however the chat ends.
TEST(Chat, TheOutputChosenForAnsiHoldsForTheSplitScreenOnly) {
  for (const bool hangUp : {false, true}) {
    SCOPED_TRACE(hangUp ? "the caller hangs up" : "the sysop ends the chat");
    LineChatCall f;
    f.UseOutput(caller::OutputMode::kLean);
    ASSERT_EQ(f.door.caller.CurrentOutputMode(), caller::OutputMode::kLiteral);
    bool looked = false;
    const auto look = Look([&] {
      looked = true;
      EXPECT_EQ(f.door.caller.CurrentOutputMode(), caller::OutputMode::kLean);
      EXPECT_EQ(DifferencesFromCaller(f.door.screen, f.line->AllSent()), "");
      if (hangUp) f.line->carrier = false;
    });
    if (hangUp) {
      f.console.Special(kF10);
      PlayWhenIdle(f, {Caller("\x1b[1;1R"), Sysop("hi"), look});
      EXPECT_EQ(RunWaitKey(f).exitCode, 0);
    } else {
      ChatThenEsc(f, {Caller("\x1b[1;1R"), Sysop("hi"), look});
    }
    EXPECT_TRUE(looked);
    EXPECT_EQ(f.door.caller.CurrentOutputMode(), caller::OutputMode::kLiteral);
    EXPECT_FALSE(f.door.caller.Ansi());
  }
}

}  // namespace
