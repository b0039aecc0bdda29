#include "door/console_output.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "os/program_end.h"
#include "support/fakes.h"
#include "sysop/supervision.h"

namespace {

using testing_support::DoorFixture;

TEST(AnsiColourSequence, BuildsTheRenditionForEachAttribute) {
  EXPECT_EQ(caller::AnsiColourSequence(0x07), "\x1b[0;37;40m");
  EXPECT_EQ(caller::AnsiColourSequence(0x1E), "\x1b[0;1;33;44m");
  EXPECT_EQ(caller::AnsiColourSequence(0x8C), "\x1b[0;5;1;31;40m");
}

TEST(AnsiColourSequence, EveryAttributeRoundTripsThroughTheInterpreter) {
  for (int attribute = 0; attribute < 256; ++attribute) {
    DoorFixture f;
    door::LocalWrite(f.door, caller::AnsiColourSequence(static_cast<std::uint8_t>(attribute)));
    EXPECT_EQ(f.door.output.textAttribute, attribute);
  }
}

TEST(SetColour, SendsSequenceAndSetsAttribute) {
  DoorFixture f;
  auto& line = f.MakeRemote();
  door::SetColour(f.door, 12, 8);
  EXPECT_EQ(line.AllSent(), "\x1b[0;5;1;31;40m");
  EXPECT_EQ(door::ForegroundColour(f.door), 12);
  EXPECT_EQ(door::BackgroundColour(f.door), 8);
}

// A caller without ANSI gets text, line ends and form feeds, and no
// sequence at all; the local screen goes on as ever.
struct WithoutAnsiCase {
  const char* name;
  std::function<void(door::Door&)> write;
  std::string sent;
  std::function<void(const DoorFixture&)> local;
};

TEST(WithoutAnsi, TheCallerGetsNoSequences) {
  const WithoutAnsiCase cases[] = {
      {"colour and cursor",
       [](door::Door& door) {
         door::SetColour(door, 14, 1);
         door::MoveCursor(door, 10, 5);
       },
       "",
       [](const DoorFixture& f) {
         EXPECT_EQ(f.door.output.textAttribute, 7);
         EXPECT_EQ(f.door.screen.cursorColumn, 1);
       }},
      {"a line", [](door::Door& door) { door::WriteTextLine(door, "Hi"); }, "Hi\r\n",
       [](const DoorFixture& f) { EXPECT_EQ(f.RowTrimmed(1), "Hi"); }},
      // The form feed still clears the local screen.
      {"a clear screen",
       [](door::Door& door) {
         door::WriteText(door, "junk");
         sysop::ClearScreen(door);
       },
       "junk\f",
       [](const DoorFixture& f) {
         EXPECT_EQ(f.RowTrimmed(1), "");
         EXPECT_NE(f.RowTrimmed(24), "");  // the status line was redrawn
       }},
  };
  for (const WithoutAnsiCase& c : cases) {
    SCOPED_TRACE(c.name);
    DoorFixture f;
    auto& line = f.MakeRemote();
    f.UseAnsi(false);
    c.write(f.door);
    EXPECT_EQ(line.AllSent(), c.sent);
    c.local(f);
  }
}

TEST(WriteTextLine, WrapsTheLineEndInGreyAndRestoresTheColour) {
  DoorFixture f;
  auto& line = f.MakeRemote();
  door::SetColour(f.door, 14, 1);
  line.pending.clear();
  door::WriteTextLine(f.door, "");
  EXPECT_EQ(line.AllSent(), "\x1b[0;37;40m\r\n\x1b[0;1;33;44m");
  EXPECT_EQ(f.door.output.textAttribute, 0x1E);
  EXPECT_EQ(f.door.screen.cursorRow, 2);
}

TEST(MoveCursor, SendsRowThenColumn) {
  DoorFixture f;
  auto& line = f.MakeRemote();
  door::MoveCursor(f.door, 10, 5);
  EXPECT_EQ(line.AllSent(), "\x1b[5;10H");
  EXPECT_EQ(f.door.screen.cursorColumn, 10);
  EXPECT_EQ(f.door.screen.cursorRow, 5);
}

TEST(WriteText, BackspaceAtColumnOneStillReachesTheCaller) {
  DoorFixture f;
  auto& line = f.MakeRemote();
  door::WriteText(f.door, "\b");
  EXPECT_EQ(line.AllSent(), "\b");
}

TEST(WriteText, LocalSessionSendsNothing) {
  DoorFixture f;
  door::WriteText(f.door, "abc");
  EXPECT_EQ(f.RowTrimmed(1), "abc");
  EXPECT_EQ(f.line, nullptr);
}

TEST(WriteText, OutputLeavesInOneBurstWhenTheDoorWaits) {
  DoorFixture f;
  auto& line = f.MakeRemote();
  for (int i = 0; i < 2000; ++i) door::WriteText(f.door, "x");
  EXPECT_EQ(line.flushes, 0);
  sysop::Delay(f.door, 55);
  EXPECT_EQ(line.flushes, 1);
  EXPECT_EQ(line.sent.size(), 2000u);
}

TEST(WaitCallerChar, GivesTheByteOrMinusOneAfterItsSeconds) {
  DoorFixture f;
  auto& line = f.MakeRemote();
  line.Receive("Z");
  EXPECT_EQ(sysop::WaitCallerChar(f.door, 1), 'Z');
  const auto before = f.clock.ms;
  EXPECT_EQ(sysop::WaitCallerChar(f.door, 1), -1);
  const auto waited = f.clock.ms - before;
  EXPECT_EQ(waited, 1000);
}

TEST(WaitCallerChar, LostCarrierEndsSilently) {
  DoorFixture f;
  auto& line = f.MakeRemote();
  line.carrier = false;
  try {
    sysop::WaitCallerChar(f.door, 1);
    FAIL() << "expected the program to end";
  } catch (const os::ProgramEnd& end) {
    EXPECT_EQ(end.exitCode, 0);
  }
  EXPECT_EQ(line.AllSent(), "");
}

// The caller's terminal answers the position request within two seconds.
void AnswerTheProbe(DoorFixture& f, testing_support::FakeLine& line, std::string answer) {
  f.clock.maxWaitStepMs = 100;
  f.clock.onWait = [&f, &line, answer = std::move(answer)] {
    if (line.AllSent().find("\x1b[6n") != std::string::npos && line.input.empty() &&
        f.clock.ms < 2000)
      line.Receive(answer);
  };
}

TEST(ProbeAnsi, LocalSessionIsAlwaysAnsi) {
  DoorFixture f;
  EXPECT_TRUE(sysop::ProbeAnsi(f.door));
  EXPECT_EQ(f.clock.ms, 0);
}

TEST(ProbeAnsi, TerminalThatAnswers) {
  DoorFixture f;
  auto& line = f.MakeRemote(9600);
  line.Receive("old");  // discarded before asking
  AnswerTheProbe(f, line, "\x1b[1;1R");
  EXPECT_TRUE(sysop::ProbeAnsi(f.door));
  EXPECT_EQ(line.AllSent(), "\x1b[6n\b \b\b \b\b \b\b \b");
  EXPECT_EQ(line.AllSent().size(), 16u);
  EXPECT_TRUE(line.input.empty());
}

TEST(ProbeAnsi, SilentLineGivesFalseAfterThreeOrSixSeconds) {
  for (auto [baud, seconds] : {std::pair{9600, 3}, std::pair{1200, 6}}) {
    DoorFixture f;
    f.MakeRemote(baud);
    EXPECT_FALSE(sysop::ProbeAnsi(f.door));
    EXPECT_EQ(f.clock.ms, seconds * 1000);
  }
}

TEST(SaveScreen, CopiesRectanglesRowByRow) {
  DoorFixture f;
  door::LocalWrite(f.door, "\x1b[2;3HAB\x1b[3;3HCD");
  std::vector<std::uint8_t> saved;
  door::SaveScreen(f.door, 3, 2, 4, 3, saved);
  ASSERT_EQ(saved.size(), 8u);
  EXPECT_EQ(saved[0], 'A');
  EXPECT_EQ(saved[2], 'B');
  EXPECT_EQ(saved[4], 'C');
  door::LocalWrite(f.door, "\x1b[2J");
  door::RestoreScreen(f.door, 10, 5, 11, 6, saved);
  EXPECT_EQ(f.door.screen.CharAt(10, 5), 'A');
  EXPECT_EQ(f.door.screen.CharAt(11, 6), 'D');
  EXPECT_EQ(f.door.screen.AttrAt(11, 6), 7);
}

TEST(SaveScreen, WholeScreenIsFourThousandBytes) {
  DoorFixture f;
  std::vector<std::uint8_t> saved;
  door::SaveScreen(f.door, 1, 1, 80, 25, saved);
  EXPECT_EQ(saved.size(), 4000u);
}

}  // namespace

namespace {

// A remote ANSI caller in lean output.
testing_support::FakeLine& LeanCaller(DoorFixture& f) {
  auto& line = f.MakeRemote();
  f.UseOutput(caller::OutputMode::kLean);
  return line;
}

TEST(LeanOutput, PictureLeavesOnlyAtTheFlush) {
  DoorFixture f;
  auto& line = LeanCaller(f);
  door::MoveCursor(f.door, 10, 5);
  door::SetColour(f.door, 14, 1);
  door::WriteText(f.door, "Hi");
  EXPECT_EQ(line.AllSent(), "");
  sysop::Flush(f.door);
  // The first picture clears the caller's screen with the plain pen and
  // then draws what is not a plain blank; the text is in it.
  EXPECT_TRUE(line.sent.starts_with("\x1b[0;37;40m\x1b[2J\x1b[H")) << line.sent;
  EXPECT_NE(line.sent.find("\x1b[1;33;44mHi"), std::string::npos) << line.sent;
  const std::size_t first = line.sent.size();
  sysop::Flush(f.door);
  EXPECT_EQ(line.sent.size(), first);  // nothing changed, nothing sent
}

TEST(LeanOutput, BellKeepsItsPlaceAfterThePictureSoFar) {
  DoorFixture f;
  auto& line = LeanCaller(f);
  sysop::Flush(f.door);
  line.sent.clear();
  door::WriteText(f.door, "Oops");
  door::WriteText(f.door, "\a");
  door::WriteText(f.door, "!");
  // The clear of the first picture left the caller's colour the door's.
  EXPECT_EQ(line.AllSent(), "Oops\a");
  sysop::Flush(f.door);
  EXPECT_EQ(line.sent, "Oops\a!");
}

TEST(LeanOutput, ProbeAsksForThePositionAfterThePicture) {
  DoorFixture f;
  auto& line = LeanCaller(f);
  sysop::Flush(f.door);
  line.sent.clear();
  door::WriteText(f.door, "Checking");
  AnswerTheProbe(f, line, "\x1b[1;5R");
  EXPECT_TRUE(sysop::ProbeAnsi(f.door));
  const std::size_t request = line.sent.find("\x1b[6n");
  ASSERT_NE(request, std::string::npos) << line.sent;
  // The text went before the request; the backspaces that erase the request
  // on a terminal without ANSI are not needed: the picture has them.
  EXPECT_LT(line.sent.find("Chec"), request);
  EXPECT_EQ(line.sent.find('\b'), std::string::npos);
  EXPECT_EQ(f.RowTrimmed(1), "Chec");
}

struct LiteralCaller {
  const char* name;
  caller::OutputMode mode;
  bool ansi;
};

class LiteralCallerTest : public ::testing::TestWithParam<LiteralCaller> {};

TEST_P(LiteralCallerTest, GetsTheDoorsBytesAsWritten) {
  DoorFixture f;
  auto& line = f.MakeRemote();
  f.UseOutput(GetParam().mode);
  f.UseAnsi(GetParam().ansi);
  door::WriteText(f.door, "\x1b[2;3HA\aB");
  sysop::Flush(f.door);
  EXPECT_EQ(line.sent, "\x1b[2;3HA\aB");
}

INSTANTIATE_TEST_SUITE_P(
    Callers, LiteralCallerTest,
    ::testing::Values(LiteralCaller{"LiteralOutput", caller::OutputMode::kLiteral, true},
                      LiteralCaller{"LeanWithoutAnsi", caller::OutputMode::kLean, false}),
    [](const auto& test) { return std::string(test.param.name); });

TEST(LeanOutput, EndSendsTheLastPictureAndTheDoorsColour) {
  DoorFixture f;
  auto& line = LeanCaller(f);
  sysop::Flush(f.door);
  door::SetColour(f.door, 12, 1);
  door::WriteText(f.door, "Bye");
  sysop::DoorExit(f.door);
  EXPECT_TRUE(line.closed);
  EXPECT_NE(line.sent.find("Bye"), std::string::npos);
  EXPECT_TRUE(line.sent.ends_with("\x1b[0;37;40m")) << line.sent;
}

}  // namespace
