#include "sysop/sysop_shell.h"

#include <gtest/gtest.h>
#include <stdlib.h>

#include <functional>
#include <iterator>
#include <memory>
#include <optional>
#include <string>
#include <tuple>
#include <vector>

#include "door/console_output.h"
#include "sysop/screen_replay.h"
#include "interrupted_call.h"
#include "platform/cp437.h"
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
using testing_support::DoorFixture;

constexpr auto kAltD = platform::scan::kAltD;

// Stands in for starting the sysop's shell: records what it was asked to
// run and how the door looked at that moment, then answers as told.
class FakeRunner final : public platform::ChildProgramRunner {
 public:
  bool Run(const std::string& program, std::string_view notice) override {
    programs.push_back(program);
    notices.emplace_back(notice);
    if (whileRunning) whileRunning();
    return starts;
  }

  std::vector<std::string> programs;
  std::vector<std::string> notices;
  std::function<void()> whileRunning;
  bool starts = true;
};

// Sets an environment variable for one test and puts it back afterwards.
class ScopedVariable {
 public:
  ScopedVariable(const char* name, const char* value) : name_(name) {
    if (const char* old = getenv(name)) previous_ = old;
    if (value != nullptr)
      setenv(name, value, 1);
    else
      unsetenv(name);
  }
  ~ScopedVariable() {
    if (previous_)
      setenv(name_, previous_->c_str(), 1);
    else
      unsetenv(name_);
  }

 private:
  const char* name_;
  std::optional<std::string> previous_;
};

struct ShellCall : DoorFixture {
  ShellCall() {
    MakeRemote();
    auto fake = std::make_unique<FakeRunner>();
    runner = fake.get();
    door.programRunner = std::move(fake);
  }
  FakeRunner* runner;
};

struct ProgramCase {
  const char* name;
  const char* comspec;
  const char* shell;
  const char* chosen;
};

class ShellProgramChoice : public ::testing::TestWithParam<ProgramCase> {};

TEST_P(ShellProgramChoice, ComspecThenShellThenBinSh) {
  const ProgramCase& c = GetParam();
  EXPECT_EQ(door::ShellProgram(c.comspec, c.shell), c.chosen);
}

INSTANTIATE_TEST_SUITE_P(
    Environments, ShellProgramChoice,
    ::testing::Values(ProgramCase{"ComspecFirst", "/usr/bin/fish", "/bin/bash", "/usr/bin/fish"},
                      ProgramCase{"ShellWithoutComspec", nullptr, "/bin/bash", "/bin/bash"},
                      ProgramCase{"ShellWhenComspecEmpty", "", "/bin/bash", "/bin/bash"},
                      ProgramCase{"BinShWithoutEither", nullptr, nullptr, "/bin/sh"},
                      ProgramCase{"BinShWhenBothEmpty", "", "", "/bin/sh"},
                      // A value is one program's name, spaces and all, never a command line.
                      ProgramCase{"ComspecWithSpacesIsOneName", "/bin/sh -c reboot", nullptr,
                                  "/bin/sh -c reboot"}),
    [](const auto& test) { return std::string(test.param.name); });

TEST(SysopShell, RunsTheShellOnTheHandedOverTerminalWhileTheCallerWaits) {
  ScopedVariable comspec("COMSPEC", nullptr);
  ScopedVariable shell("SHELL", "/bin/test-shell");
  ShellCall f;
  PaintInterruptedScreen(f);
  const platform::ScreenCells interrupted = f.door.screen;
  const std::uint8_t colour = f.door.output.textAttribute;
  bool ran = false;
  f.runner->whileRunning = [&] {
    ran = true;
    EXPECT_EQ(f.console.suspends, 1);
    EXPECT_EQ(f.console.resumes, 0);
    // The caller has been told, in yellow, before the shell starts.
    EXPECT_TRUE(f.line->pending.empty());
    const std::string notice =
        "\x1b[0;1;33;40m\x1b[0;37;40m\r\n\x1b[0;1;33;40mYour sysop has "
        "dropped to DOS.....\x1b[0;37;40m\r\n";
    EXPECT_NE(f.line->sent.find(notice), std::string::npos);
    CallerTerminal caller;
    caller.Receive(f.line->sent);
    const int row = caller.CursorRow() - 1;
    EXPECT_EQ(caller.At(1, row).glyph, U'Y');
    EXPECT_EQ(caller.At(1, row).foreground, 14);
    // The local screen tells the sysop the way back.
    EXPECT_TRUE(ShowsAt(f.door.screen, 1, 1, "Type EXIT to return to the door.....", 7, 0));
  };
  f.console.Special(kAltD);
  f.console.Type("x");
  EXPECT_EQ(RunWaitKey(f).key, 'x');

  ASSERT_TRUE(ran);
  EXPECT_EQ(f.runner->programs, std::vector<std::string>{"/bin/test-shell"});
  EXPECT_NE(f.runner->notices[0].find("Type EXIT to return to the door....."), std::string::npos);
  EXPECT_EQ(f.console.resumes, 1);
  EXPECT_EQ(WindowDifferences(interrupted, f.door.screen), "");
  EXPECT_EQ(DifferencesFromCaller(f.door.screen, f.line->AllSent()), "");
  EXPECT_EQ(f.door.output.textAttribute, colour);
  CallerTerminal caller;
  caller.Receive(f.line->AllSent());
  EXPECT_EQ(caller.CursorColumn(), 18);
  EXPECT_EQ(caller.CursorRow(), 20);
  EXPECT_EQ(f.door.screen.cursorColumn, 18);
  EXPECT_EQ(f.door.screen.cursorRow, 20);
}

TEST(SysopShell, TheCallersBytesDuringTheShellAreKeptNotActedOn) {
  ScopedVariable comspec("COMSPEC", "/bin/sh");
  ShellCall f;
  f.runner->whileRunning = [&] { f.line->Receive("q\r"); };
  f.console.Special(kAltD);
  const auto first = RunWaitKey(f);
  EXPECT_EQ(first.key, 'q');
  EXPECT_EQ(RunWaitKey(f).key, '\r');
  EXPECT_EQ(f.runner->programs, std::vector<std::string>{"/bin/sh"});
}

struct UnstartedCase {
  const char* name;
  bool runnerPresent;
};

class ShellNotStarted : public ::testing::TestWithParam<UnstartedCase> {};

TEST_P(ShellNotStarted, TheScreenIsRebuiltAndTheCallGoesOn) {
  ShellCall f;
  f.runner->starts = false;
  if (!GetParam().runnerPresent) f.door.programRunner.reset();
  PaintInterruptedScreen(f);
  const platform::ScreenCells interrupted = f.door.screen;
  f.console.Special(kAltD);
  f.console.Type("x");
  EXPECT_EQ(RunWaitKey(f).key, 'x');
  EXPECT_EQ(WindowDifferences(interrupted, f.door.screen), "");
  EXPECT_EQ(DifferencesFromCaller(f.door.screen, f.line->AllSent()), "");
  EXPECT_EQ(f.console.suspends, f.console.resumes);
  // The call goes on: the next key wait still supervises and answers.
  f.console.Type("y");
  EXPECT_EQ(RunWaitKey(f).key, 'y');
}

INSTANTIATE_TEST_SUITE_P(Cases, ShellNotStarted,
                         ::testing::Values(UnstartedCase{"ProgramMissing", true},
                                           UnstartedCase{"NoWayToStartOne", false}),
                         [](const auto& test) { return std::string(test.param.name); });

TEST(SysopShell, InsideAChatRebuildsTheChatAndTheChatGoesOn) {
  ShellCall f;
  PaintInterruptedScreen(f);
  const platform::ScreenCells interrupted = f.door.screen;
  f.console.Special(platform::scan::kF10);
  bool looked = false;
  PlayWhenIdle(f, {Sysop("before"), Caller("hi"), SysopSpecial(kAltD), Look([&] {
                     looked = true;
                     ASSERT_EQ(f.runner->programs.size(), 1u);
                     EXPECT_TRUE(f.door.supervision.inChat);
                     // The chat screen came back, on both sides.
                     EXPECT_TRUE(ShowsAt(f.door.screen, 34, 11, " Chat Mode ", 10, 0));
                     EXPECT_TRUE(ShowsAt(f.door.screen, 1, 1, "before", 15, 0));
                     EXPECT_TRUE(ShowsAt(f.door.screen, 1, 12, "hi", 11, 0));
                     EXPECT_EQ(DifferencesFromCaller(f.door.screen, f.line->AllSent()), "");
                   }),
                   Sysop(" after"), Caller("!"), Look([&] {
                     EXPECT_TRUE(ShowsAt(f.door.screen, 1, 1, "before after", 15, 0));
                     EXPECT_TRUE(ShowsAt(f.door.screen, 1, 12, "hi!", 11, 0));
                   }),
                   Sysop("\x1b"), Sysop("x")});
  EXPECT_EQ(RunWaitKey(f).key, 'x');
  EXPECT_TRUE(looked);
  EXPECT_EQ(WindowDifferences(interrupted, f.door.screen), "");
}

// --- The interrupted screen on the caller's terminal, in both output modes ------

enum class Interruption { kShell, kChat };

struct RebuiltCall {
  std::string sent;       // everything the caller was sent
  std::size_t mark;       // how much had been sent while the interruption was on
  std::string meanwhile;  // the caller's picture at that moment, as text
  platform::ScreenCells screen;
};

// The caller's terminal as text, rows 1-23.
std::string PictureText(const CallerTerminal& caller) {
  std::string text;
  for (int row = 1; row <= 23; ++row) {
    for (int column = 1; column <= 80; ++column)
      text += platform::Utf8Encode(caller.At(column, row).glyph);
    text += '\n';
  }
  return text;
}

// Interrupts a prompt with the shell or a chat, in `mode`, and notes what
// the caller had been sent by the time the interruption was under way.
RebuiltCall Interrupt(Interruption interruption, door::OutputMode mode) {
  ShellCall f;
  f.UseOutput(mode);
  PaintInterruptedScreen(f);
  f.SentToCaller();
  RebuiltCall result{};
  const auto lookMeanwhile = [&] {
    result.mark = f.line->sent.size();
    CallerTerminal caller;
    caller.Receive(f.line->sent);
    result.meanwhile = PictureText(caller);
  };
  if (interruption == Interruption::kShell) {
    f.runner->whileRunning = lookMeanwhile;
    f.console.Special(kAltD);
    f.console.Type("x");
  } else {
    f.console.Special(platform::scan::kF10);
    PlayWhenIdle(
        f, {Sysop("hello"), Caller("hi there\r"), Look(lookMeanwhile), Sysop("\x1b"), Sysop("x")});
  }
  EXPECT_EQ(RunWaitKey(f).key, 'x');
  result.sent = f.line->AllSent();
  result.screen = f.door.screen;
  return result;
}

class InterruptedScreen
    : public ::testing::TestWithParam<std::tuple<Interruption, door::OutputMode>> {};

TEST_P(InterruptedScreen, ReappearsOnTheCallersTerminalEvenIfItWasDisturbedMeanwhile) {
  const auto [interruption, mode] = GetParam();
  const RebuiltCall call = Interrupt(interruption, mode);
  ASSERT_GT(call.mark, 0u);
  if (interruption == Interruption::kShell) {
    // While the shell runs the caller sees the notice, never the sysop's screen.
    EXPECT_NE(call.meanwhile.find("Your sysop has dropped to DOS....."), std::string::npos);
    EXPECT_EQ(call.meanwhile.find("Type EXIT"), std::string::npos);
  } else {
    EXPECT_NE(call.meanwhile.find("hi there"), std::string::npos);
  }
  EXPECT_EQ(DifferencesFromCaller(call.screen, call.sent), "");
  // The caller's terminal lost its picture meanwhile (the caller cleared it,
  // or line noise wrote over it): the rebuilt screen is drawn from scratch.
  const std::string disturbed = call.sent.substr(0, call.mark) +
                                "\x1b[0;35;42m\x1b[2J\x1b[5;5Hnoise\x1b[23;79Hzz" +
                                call.sent.substr(call.mark);
  EXPECT_EQ(DifferencesFromCaller(call.screen, disturbed), "");
}

INSTANTIATE_TEST_SUITE_P(
    BothModes, InterruptedScreen,
    ::testing::Combine(::testing::Values(Interruption::kShell, Interruption::kChat),
                       ::testing::Values(door::OutputMode::kLean, door::OutputMode::kLiteral)),
    [](const auto& test) {
      return std::string(std::get<0>(test.param) == Interruption::kShell ? "Shell" : "Chat") +
             (std::get<1>(test.param) == door::OutputMode::kLean ? "Lean" : "Literal");
    });

class InterruptedScreenLean : public ::testing::TestWithParam<Interruption> {};

TEST_P(InterruptedScreenLean, LooksOnTheCallersTerminalAsInLiteralOutput) {
  const RebuiltCall lean = Interrupt(GetParam(), door::OutputMode::kLean);
  const RebuiltCall literal = Interrupt(GetParam(), door::OutputMode::kLiteral);
  EXPECT_EQ(lean.meanwhile, literal.meanwhile);
  CallerTerminal shown;
  shown.Receive(lean.sent);
  CallerTerminal expected;
  expected.Receive(literal.sent);
  EXPECT_EQ(screens_test::DifferencesBetween(expected, shown), "");
  EXPECT_EQ(WindowDifferences(literal.screen, lean.screen), "");
  // Lean output still sends less than the byte stream does.
  EXPECT_LT(lean.sent.size(), literal.sent.size());
}

INSTANTIATE_TEST_SUITE_P(Interruptions, InterruptedScreenLean,
                         ::testing::Values(Interruption::kShell, Interruption::kChat),
                         [](const auto& test) {
                           return std::string(test.param == Interruption::kShell ? "Shell"
                                                                                 : "Chat");
                         });

TEST(ReplayScreen, ControlBytesInCellsAreShownAsBlanksAndKeepTheRowInPlace) {
  DoorFixture f;
  f.MakeRemote();
  std::vector<std::uint8_t> saved(platform::kScreenBytes);
  for (std::size_t i = 0; i < saved.size(); i += 2) {
    saved[i] = static_cast<unsigned char>('a' + (i / 2) % 26);
    saved[i + 1] = 0x07;
  }
  const std::uint8_t controls[] = {0, 7, 8, 9, 10, 12, 13, 27, 127};
  for (std::size_t n = 0; n < std::size(controls); ++n)
    saved[platform::ScreenCells::Offset(static_cast<int>(10 + n), 5)] = controls[n];
  saved[platform::ScreenCells::Offset(1, 1) + 1] = 0x00;  // black on black
  saved[platform::ScreenCells::Offset(3, 7)] = 0x10;      // ► is a glyph, not a control
  f.door.output.textAttribute = 0x1E;
  door::ReplayScreen(f.door, saved);
  for (std::size_t n = 0; n < std::size(controls); ++n)
    EXPECT_EQ(f.door.screen.CharAt(static_cast<int>(10 + n), 5), ' ') << n;
  EXPECT_EQ(f.door.screen.CharAt(19, 5), saved[platform::ScreenCells::Offset(19, 5)]);
  EXPECT_EQ(f.door.screen.CharAt(80, 22), saved[platform::ScreenCells::Offset(80, 22)]);
  EXPECT_EQ(f.door.screen.CharAt(3, 7), 0x10);
  // The first cell carries its own colour, whatever colour was current.
  EXPECT_EQ(f.door.screen.AttrAt(1, 1), 0x00);
  EXPECT_EQ(f.door.screen.AttrAt(2, 1), 0x07);
  EXPECT_EQ(DifferencesFromCaller(f.door.screen, f.line->AllSent()), "");
  // Row 23 stops at column 78, so nothing scrolled.
  EXPECT_EQ(f.door.screen.cursorRow, 23);
  EXPECT_EQ(f.door.screen.cursorColumn, 79);
}

TEST(ReplayScreen, WithoutAnsiOnlyTheCharactersAreSent) {
  DoorFixture f;
  f.MakeRemote();
  f.UseAnsi(false);
  std::vector<std::uint8_t> saved(platform::kScreenBytes);
  for (std::size_t i = 0; i < saved.size(); i += 2) {
    saved[i] = 'z';
    saved[i + 1] = static_cast<std::uint8_t>(i % 256);
  }
  door::ReplayScreen(f.door, saved);
  EXPECT_EQ(f.line->AllSent(), std::string(22 * 80 + 78, 'z'));
}

}  // namespace
