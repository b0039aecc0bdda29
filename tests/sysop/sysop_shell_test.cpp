#include "sysop/sysop_shell.h"

#include <gtest/gtest.h>
#include <stdlib.h>

#include <functional>
#include <iterator>
#include <memory>
#include <optional>
#include <string>
#include <tuple>
#include <utility>
#include <vector>

#include "door/console_output.h"
#include "interrupted_call.h"
#include "console/cp437.h"
#include "screens/screen_checks.h"
#include "sysop/screen_replay.h"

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

constexpr auto kAltD = console::scan::kAltD;

// Stands in for starting the sysop's shell: records what it was asked to
// run and how the door looked at that moment, then answers as told.
class FakeRunner final : public os::ChildProgramRunner {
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
  EXPECT_EQ(sysop::ShellProgram(c.comspec, c.shell), c.chosen);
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
  const console::ScreenCells interrupted = f.door.screen;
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
  const console::ScreenCells interrupted = f.door.screen;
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
  const console::ScreenCells interrupted = f.door.screen;
  f.console.Special(console::scan::kF10);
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
  std::string sent;                   // everything the caller was sent
  std::size_t mark;                   // how much had been sent while the interruption was on
  std::string meanwhile;              // the caller's picture at that moment, as text
  console::ScreenCells interrupted;  // the screen when the interruption began
  console::ScreenCells screen;
};

// The caller's terminal as text, rows 1-23.
std::string PictureText(const CallerTerminal& caller) {
  std::string text;
  for (int row = 1; row <= 23; ++row) {
    for (int column = 1; column <= 80; ++column)
      text += console::Utf8Encode(caller.At(column, row).glyph);
    text += '\n';
  }
  return text;
}

// Interrupts a prompt with the shell or a chat, in `mode`, and notes what
// the caller had been sent by the time the interruption was under way.
RebuiltCall Interrupt(Interruption interruption, caller::OutputMode mode) {
  ShellCall f;
  f.UseOutput(mode);
  PaintInterruptedScreen(f);
  f.SentToCaller();
  RebuiltCall result{};
  result.interrupted = f.door.screen;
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
    f.console.Special(console::scan::kF10);
    PlayWhenIdle(
        f, {Sysop("hello"), Caller("hi there\r"), Look(lookMeanwhile), Sysop("\x1b"), Sysop("x")});
  }
  EXPECT_EQ(RunWaitKey(f).key, 'x');
  result.sent = f.line->AllSent();
  result.screen = f.door.screen;
  return result;
}

class InterruptedScreen
    : public ::testing::TestWithParam<std::tuple<Interruption, caller::OutputMode>> {};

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
  // Every cell of rows 1-23 comes back on both sides, the last two of row
  // 23 included, and nothing scrolled.
  EXPECT_EQ(WindowDifferences(call.interrupted, call.screen), "");
  EXPECT_EQ(DifferencesFromCaller(call.interrupted, call.sent), "");
  // The caller's terminal lost its picture meanwhile (the caller cleared it,
  // or line noise wrote over it): the rebuilt screen is drawn from scratch.
  const std::string disturbed = call.sent.substr(0, call.mark) +
                                "\x1b[0;35;42m\x1b[2J\x1b[5;5Hnoise\x1b[23;79Hzz" +
                                call.sent.substr(call.mark);
  EXPECT_EQ(DifferencesFromCaller(call.interrupted, disturbed), "");
  CallerTerminal caller;
  caller.Receive(disturbed);
  for (const int column : {79, 80}) {
    EXPECT_EQ(caller.At(column, 23).glyph,
              console::kCp437ToUnicode[call.interrupted.CharAt(column, 23)])
        << column;
    EXPECT_EQ(caller.At(column, 23).background, call.interrupted.AttrAt(column, 23) >> 4) << column;
  }
  EXPECT_EQ(caller.CursorColumn(), 18);
  EXPECT_EQ(caller.CursorRow(), 20);
}

INSTANTIATE_TEST_SUITE_P(
    BothModes, InterruptedScreen,
    ::testing::Combine(::testing::Values(Interruption::kShell, Interruption::kChat),
                       ::testing::Values(caller::OutputMode::kLean, caller::OutputMode::kLiteral)),
    [](const auto& test) {
      return std::string(std::get<0>(test.param) == Interruption::kShell ? "Shell" : "Chat") +
             (std::get<1>(test.param) == caller::OutputMode::kLean ? "Lean" : "Literal");
    });

class InterruptedScreenLean : public ::testing::TestWithParam<Interruption> {};

TEST_P(InterruptedScreenLean, LooksOnTheCallersTerminalAsInLiteralOutput) {
  const RebuiltCall lean = Interrupt(GetParam(), caller::OutputMode::kLean);
  const RebuiltCall literal = Interrupt(GetParam(), caller::OutputMode::kLiteral);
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

// A saved screen of letters over all 25 rows, with the bytes the local
// interpreter acts on in row 5 from column 10 and a glyph that is none in
// row 7; row 23 holds "@!" in its last two cells, white on red.
sysop::InterruptedScreen SavedLetters() {
  sysop::InterruptedScreen saved;
  saved.cells.resize(console::kScreenBytes);
  for (std::size_t i = 0; i < saved.cells.size(); i += 2) {
    saved.cells[i] = static_cast<unsigned char>('a' + (i / 2) % 26);
    saved.cells[i + 1] = static_cast<std::uint8_t>(0x07 + 0x10 * ((i / 160) % 7));
  }
  const std::uint8_t controls[] = {0, 7, 8, 9, 10, 12, 13, 27, 127};
  for (std::size_t n = 0; n < std::size(controls); ++n)
    saved.cells[console::ScreenCells::Offset(static_cast<int>(10 + n), 5)] = controls[n];
  saved.cells[console::ScreenCells::Offset(1, 1) + 1] = 0x00;  // black on black
  saved.cells[console::ScreenCells::Offset(3, 7)] = 0x10;      // ► is a glyph, not a control
  for (const auto& [column, glyph] : {std::pair{79, '@'}, std::pair{80, '!'}}) {
    saved.cells[console::ScreenCells::Offset(column, 23)] = static_cast<std::uint8_t>(glyph);
    saved.cells[console::ScreenCells::Offset(column, 23) + 1] = 0x4F;
  }
  saved.cursorColumn = 12;
  saved.cursorRow = 9;
  saved.attribute = 0x1E;
  return saved;
}

// Resumes `saved` on a screen the interruption changed, in `mode`; gives
// what the caller was sent afterwards.
std::string Resume(DoorFixture& f, caller::OutputMode mode, const sysop::InterruptedScreen& saved) {
  f.MakeRemote();
  f.UseOutput(mode);
  door::WriteText(f.door, "\x1b[0;35;42m\f the chat was here");
  f.SentToCaller();
  f.line->sent.clear();
  sysop::ResumeAfterInterruption(f.door, saved);
  return f.SentToCaller();
}

class ResumeAfterInterruption : public ::testing::TestWithParam<caller::OutputMode> {};

TEST_P(ResumeAfterInterruption, PutsEveryCellBackOnBothSidesAsSaved) {
  DoorFixture f;
  const sysop::InterruptedScreen saved = SavedLetters();
  const std::string sent = Resume(f, GetParam(), saved);
  for (int row = 1; row <= 23; ++row)
    for (int column = 1; column <= 80; ++column) {
      const auto offset = static_cast<std::size_t>(console::ScreenCells::Offset(column, row));
      ASSERT_EQ(f.door.screen.CharAt(column, row), saved.cells[offset]) << column << "," << row;
      ASSERT_EQ(f.door.screen.AttrAt(column, row), saved.cells[offset + 1]) << column << "," << row;
    }
  EXPECT_EQ(f.door.screen.cursorColumn, 12);
  EXPECT_EQ(f.door.screen.cursorRow, 9);
  EXPECT_EQ(f.door.output.textAttribute, 0x1E);
  // The caller's terminal is repainted from scratch, whatever it showed:
  // the interpreter's controls appear as the glyphs a CP437 terminal shows
  // in their place, and the last two cells of row 23 scroll nothing.
  CallerTerminal caller;
  caller.Receive("\x1b[0;35;42m\x1b[2J\x1b[3;3Hnoise" + sent);
  EXPECT_EQ(caller.At(1, 1).background, 0);
  EXPECT_EQ(caller.At(2, 1).glyph, U'b');
  EXPECT_EQ(caller.At(3, 7).glyph, U'►');
  EXPECT_EQ(caller.At(17, 5).glyph, U'<');  // ESC
  EXPECT_EQ(caller.At(19, 5).glyph, U'a');  // after the controls, the row goes on in place
  for (const auto& [column, glyph] : {std::pair{79, U'@'}, std::pair{80, U'!'}}) {
    EXPECT_EQ(caller.At(column, 23).glyph, glyph);
    EXPECT_EQ(caller.At(column, 23).foreground, 15);
    EXPECT_EQ(caller.At(column, 23).background, 4);
  }
  EXPECT_EQ(caller.At(80, 22).glyph, U'r');
  EXPECT_EQ(caller.CursorColumn(), 12);
  EXPECT_EQ(caller.CursorRow(), 9);
  // Nothing went through the local interpreter: no bell rang.
  EXPECT_EQ(f.console.beeps, 0);
}

TEST(ResumeAfterInterruptionModes, TheCallerSeesTheSamePictureInBothOutputModes) {
  const sysop::InterruptedScreen saved = SavedLetters();
  DoorFixture lean;
  CallerTerminal leanCaller;
  leanCaller.Receive(Resume(lean, caller::OutputMode::kLean, saved));
  DoorFixture literal;
  CallerTerminal literalCaller;
  literalCaller.Receive(Resume(literal, caller::OutputMode::kLiteral, saved));
  EXPECT_EQ(screens_test::DifferencesBetween(literalCaller, leanCaller), "");
}

INSTANTIATE_TEST_SUITE_P(BothModes, ResumeAfterInterruption,
                         ::testing::Values(caller::OutputMode::kLean, caller::OutputMode::kLiteral),
                         [](const auto& test) {
                           return std::string(test.param == caller::OutputMode::kLean ? "Lean"
                                                                                    : "Literal");
                         });

TEST(ResumeAfterInterruptionWithoutAnsi, OnlyTheCharactersAreSentAfterAFormFeed) {
  DoorFixture f;
  f.MakeRemote();
  f.UseAnsi(false);
  sysop::InterruptedScreen saved;
  saved.cells.resize(console::kScreenBytes);
  for (std::size_t i = 0; i < saved.cells.size(); i += 2) {
    saved.cells[i] = 'z';
    saved.cells[i + 1] = static_cast<std::uint8_t>(i % 256);
  }
  sysop::ResumeAfterInterruption(f.door, saved);
  EXPECT_EQ(f.SentToCaller(), "\f" + std::string(23 * 80, 'z'));
}

}  // namespace
