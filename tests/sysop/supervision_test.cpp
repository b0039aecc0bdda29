#include "sysop/supervision.h"

#include <gtest/gtest.h>

#include <optional>
#include <vector>

#include "door/console_output.h"
#include "os/program_end.h"
#include "support/fakes.h"
#include "sysop/key_wait.h"

namespace {

using testing_support::DoorFixture;

// Runs WaitKey and gives its key, or the exit code when the program ended.
struct WaitResult {
  std::optional<std::uint8_t> key;
  std::optional<int> exitCode;
};

WaitResult RunWaitKey(DoorFixture& f) {
  try {
    return {sysop::WaitKey(f.door), std::nullopt};
  } catch (const os::ProgramEnd& end) {
    return {std::nullopt, end.exitCode};
  }
}

bool ScreenShows(const DoorFixture& f, const std::string& text) {
  for (int row = 1; row <= 25; ++row)
    if (f.Row(row).find(text) != std::string::npos) return true;
  return false;
}

void StartAt(DoorFixture& f, int hour, int minute, int second) {
  f.clock.SetNow({1996, 10, 5, hour, minute, second});
  f.door.session.startMs = f.clock.ms;
}

TEST(WaitKey, GivesLocalKeys) {
  DoorFixture f;
  f.console.Type("x");
  EXPECT_EQ(RunWaitKey(f).key, 'x');
}

TEST(WaitKey, InactivityRefreshesThreeTimesThenEndsTheCall) {
  DoorFixture f;
  StartAt(f, 12, 0, 0);
  std::vector<std::pair<std::int64_t, std::string>> timeOnSeen;
  f.clock.beforeWait = [&] {
    const std::string shown = f.Row(24, 66, 79);
    if (timeOnSeen.empty() || timeOnSeen.back().second != shown)
      timeOnSeen.emplace_back(f.clock.ms, shown);
  };
  const auto result = RunWaitKey(f);
  EXPECT_EQ(result.exitCode, 0);
  EXPECT_TRUE(ScreenShows(f, "Keyboard input time has expired!"));
  // The status line changed after 61 and 122 seconds; the third refresh at 183 ended the call.
  ASSERT_GE(timeOnSeen.size(), 3u);
  EXPECT_EQ(timeOnSeen[0].second, "Time On  :   0");
  EXPECT_EQ(timeOnSeen[1].second, "Time On  :   1");
  EXPECT_EQ(timeOnSeen[1].first, 61000);
  EXPECT_EQ(timeOnSeen[2].second, "Time On  :   2");
  EXPECT_EQ(timeOnSeen[2].first, 122000);
  ASSERT_FALSE(f.clock.sleeps.empty());
  EXPECT_EQ(f.clock.sleeps.back(), 1000);
  EXPECT_EQ(f.clock.ms, 183000 + 1000);
}

TEST(WaitKey, KeyInTimeKeepsTheCallAlive) {
  DoorFixture f;
  StartAt(f, 12, 0, 0);
  f.clock.onWait = [&] {
    if (f.clock.ms >= 150000 && f.console.keys.empty()) f.console.Type("k");
  };
  EXPECT_EQ(RunWaitKey(f).key, 'k');
}

TEST(WaitKey, TakingFiveMinutesBelowTheUsedTimeEndsTheCall) {
  DoorFixture f;
  StartAt(f, 12, 0, 0);
  f.door.session.timeLimit = 10;
  f.clock.Advance(8 * 60 * 1000);
  f.console.Special(console::scan::kF6);
  const auto result = RunWaitKey(f);
  EXPECT_EQ(f.door.session.timeLimit, 5);
  EXPECT_EQ(result.exitCode, 0);
  EXPECT_TRUE(ScreenShows(f, "Sorry, your time has expired!"));
  EXPECT_EQ(f.clock.sleeps, std::vector<int>{1000});
}

TEST(WaitKey, GivingTenMinutesShowsAtOnce) {
  DoorFixture f;
  StartAt(f, 12, 0, 0);
  f.console.Special(console::scan::kF7);
  f.console.Special(console::scan::kF7);
  f.console.Type("z");
  EXPECT_EQ(RunWaitKey(f).key, 'z');
  EXPECT_EQ(f.door.session.timeLimit, 70);
  EXPECT_EQ(f.Row(25, 66, 79), "Time Left : 70");
}

TEST(WaitKey, OtherSpecialKeysAreSwallowed) {
  DoorFixture f;
  for (auto scanCode : {console::scan::kUp, console::scan::kF1, console::scan::kF2,
                        console::scan::kEnd, console::scan::kDel})
    f.console.Special(scanCode);
  f.console.Type("a");
  EXPECT_EQ(RunWaitKey(f).key, 'a');
}

TEST(WaitKey, F9EndsWithoutAMessage) {
  DoorFixture f;
  f.console.Special(console::scan::kF9);
  const auto result = RunWaitKey(f);
  EXPECT_EQ(result.exitCode, 0);
  EXPECT_TRUE(f.clock.sleeps.empty());
  EXPECT_EQ(f.RowTrimmed(22), "");
}

TEST(WaitKey, HomeTwiceShowsHelpThenCallerForm) {
  DoorFixture f;
  StartAt(f, 12, 0, 0);
  sysop::DrawStatusLine(f.door, true);
  f.console.Special(console::scan::kHome);
  f.clock.onWait = [&] {
    EXPECT_NE(f.Row(24).find("[F6] Take 5 Minutes"), std::string::npos);
    EXPECT_EQ(f.Row(24).find("Time On"), std::string::npos);  // cleared, not overlaid
    f.console.Special(console::scan::kHome);
    f.console.Type("q");
    f.clock.onWait = nullptr;
  };
  EXPECT_EQ(RunWaitKey(f).key, 'q');
  EXPECT_EQ(f.Row(24).find("[F6]"), std::string::npos);
  EXPECT_NE(f.Row(24).find("Time On"), std::string::npos);
}

// A cursor key is one key, 0 as a special key is to the door's readers, and
// so is a NUL.
TEST(WaitKey, RemoteCallerKeysComeBackAsTheyArrived) {
  DoorFixture f;
  auto& line = f.MakeRemote();
  line.Receive(std::string("\x1b[A\0[A", 6));
  EXPECT_EQ(RunWaitKey(f).key, 0);
  EXPECT_EQ(RunWaitKey(f).key, 0);
  EXPECT_EQ(RunWaitKey(f).key, '[');
  EXPECT_EQ(RunWaitKey(f).key, 'A');
  EXPECT_FALSE(f.door.caller.CharReady());
}

TEST(WaitKey, LostCarrierEndsWithItsMessageAndNoPause) {
  DoorFixture f;
  auto& line = f.MakeRemote();
  line.carrier = false;
  const auto result = RunWaitKey(f);
  EXPECT_EQ(result.exitCode, 0);
  EXPECT_TRUE(f.clock.sleeps.empty());
  EXPECT_NE(line.AllSent().find("Loss of Carrier Detected!  Returning to BBS!"), std::string::npos);
  EXPECT_NE(line.AllSent().find("\x1b[0;1;33;40m"), std::string::npos);  // yellow on black
}

TEST(MinutesUsed, CountsAcrossMidnight) {
  DoorFixture f;
  StartAt(f, 23, 59, 30);
  f.clock.Advance(60 * 1000);
  EXPECT_EQ(sysop::MinutesUsed(f.door), 1);
  sysop::DrawStatusLine(f.door, false);
  EXPECT_EQ(f.Row(24, 66, 79), "Time On  :   1");
  f.clock.Advance(59 * 60 * 1000);
  EXPECT_EQ(sysop::MinutesUsed(f.door), 60);
}

// The wall clock is set to another time of day while a caller is on: a
// change of summer time, a sysop's correction, a clock that reaches midnight.
struct ClockJump {
  const char* name;
  os::CivilTime start;  // the time of day when the call starts
  os::CivilTime after;  // what the wall clock says ten minutes later
};

constexpr ClockJump kClockJumps[] = {
    {"SetBackAnHour", {1996, 10, 27, 2, 55, 0}, {1996, 10, 27, 2, 5, 0}},
    {"SetForwardAnHour", {1996, 3, 31, 1, 55, 0}, {1996, 3, 31, 3, 5, 0}},
    {"PastMidnight", {1996, 10, 5, 23, 55, 0}, {1996, 10, 6, 0, 5, 0}},
    {"SetBackPastMidnight", {1996, 10, 6, 0, 2, 0}, {1996, 10, 5, 23, 12, 0}},
    {"SetForwardAlmostADay", {1996, 10, 5, 12, 0, 0}, {1996, 10, 6, 11, 50, 0}},
};

class ClockJumpTest : public ::testing::TestWithParam<ClockJump> {};

TEST_P(ClockJumpTest, MinutesUsedFollowTheTimeReallyPassed) {
  const ClockJump& jump = GetParam();
  DoorFixture f;
  const auto& s = jump.start;
  StartAt(f, s.hour, s.minute, s.second);
  f.clock.SetNow(jump.start);
  f.door.session.timeLimit = 30;
  f.clock.Advance(10 * 60 * 1000);
  f.clock.SetNow(jump.after);
  EXPECT_EQ(sysop::MinutesUsed(f.door), 10);
  EXPECT_EQ(sysop::MinutesLeft(f.door), 20);

  // A key after two and a half more idle minutes: the call goes on, and the
  // status line, redrawn at the two idle marks, counts the minutes really used.
  f.clock.onWait = [&] {
    if (f.clock.ms >= 12 * 60 * 1000 + 30 * 1000 && !f.console.KeyWaiting()) f.console.Type("k");
  };
  const auto result = RunWaitKey(f);
  EXPECT_EQ(result.key, 'k');
  EXPECT_EQ(f.Row(24, 66, 79), "Time On  :  12");
  EXPECT_EQ(f.Row(25, 66, 79), "Time Left : 18");
  // The time of day is still the wall clock's, from where it was set.
  const auto now = f.clock.Now();
  const auto minutesSinceJump = static_cast<int>((f.clock.ms - 10 * 60 * 1000) / 60000);
  EXPECT_EQ(now.day, jump.after.day);
  EXPECT_EQ(now.hour * 60 + now.minute,
            jump.after.hour * 60 + jump.after.minute + minutesSinceJump);
}

TEST_P(ClockJumpTest, InactivityCountsTheTimeReallyPassed) {
  const ClockJump& jump = GetParam();
  DoorFixture f;
  const auto& s = jump.start;
  StartAt(f, s.hour, s.minute, s.second);
  f.clock.SetNow(jump.start);
  // The wall clock jumps during the first idle minute.
  bool jumped = false;
  f.clock.maxWaitStepMs = 30 * 1000;
  f.clock.onWait = [&] {
    if (!jumped) f.clock.SetNow(jump.after);
    jumped = true;
  };
  const auto result = RunWaitKey(f);
  EXPECT_EQ(result.exitCode, 0);
  EXPECT_EQ(f.door.summary.end, door::CallEnd::kInactivity);
  EXPECT_EQ(f.clock.ms, 183000 + 1000);  // three idle marks, then the ending's pause
}

INSTANTIATE_TEST_SUITE_P(Jumps, ClockJumpTest, ::testing::ValuesIn(kClockJumps),
                         [](const auto& test) { return std::string(test.param.name); });

TEST(DrawStatusLine, CallerFormTextsAndPositions) {
  DoorFixture f;
  StartAt(f, 12, 0, 0);
  f.door.session.callerName = "John Doe";
  f.door.session.securityLevel = -5;
  sysop::DrawStatusLine(f.door, true);
  EXPECT_EQ(f.Row(24, 2, 10), "John Doe ");
  EXPECT_EQ(f.Row(24, 34, 45), "Nibblet v1.0");  // 40 - 12 div 2
  EXPECT_EQ(f.Row(24, 66, 79), "Time On  :   0");
  EXPECT_EQ(f.Row(25, 2, 19), "Security Level: -5");
  EXPECT_EQ(f.Row(25, 33, 47), "[HOME] For Help");
  EXPECT_EQ(f.Row(25, 52, 58), "(LOCAL)");  // 55 - 7 div 2
  EXPECT_EQ(f.Row(25, 66, 79), "Time Left : 60");
  EXPECT_EQ(f.Attr(1, 24), 0x70);
  EXPECT_EQ(f.Attr(80, 25), 0x70);
}

TEST(DrawStatusLine, RemoteSpeedAndWideNumbers) {
  DoorFixture f;
  StartAt(f, 12, 0, 0);
  f.MakeRemote(38400);
  f.door.session.timeLimit = 1234;
  sysop::DrawStatusLine(f.door, true);
  EXPECT_EQ(f.Row(25, 52, 58), "(38400)");
  EXPECT_EQ(f.Row(25, 66, 80), "Time Left :1234");
}

TEST(DrawStatusLine, LongCallerNameRunsOverTheTitleAndNeverScrolls) {
  DoorFixture f;
  f.door.session.callerName = std::string(70, 'N');
  sysop::DrawStatusLine(f.door, true);
  // The title and the minutes are written after the name and stand over it.
  EXPECT_EQ(f.Row(24, 2, 33), std::string(32, 'N'));
  EXPECT_EQ(f.Row(24, 34, 45), "Nibblet v1.0");
  EXPECT_EQ(f.Row(24, 46, 65), std::string(20, 'N'));
  f.door.session.callerName = std::string(200, 'M');
  sysop::DrawStatusLine(f.door, true);
  EXPECT_EQ(f.Row(24, 46, 65), std::string(20, 'M'));
  EXPECT_EQ(f.Row(25, 1, 18), " Security Level: 0");  // nothing spilled into row 25
}

TEST(DrawStatusLine, KeepsCursorAndColour) {
  DoorFixture f;
  door::LocalWrite(f.door, "\x1b[5;7H\x1b[1;33m");
  sysop::DrawStatusLine(f.door, true);
  EXPECT_EQ(f.door.screen.cursorColumn, 7);
  EXPECT_EQ(f.door.screen.cursorRow, 5);
  EXPECT_EQ(f.door.output.textAttribute, 0x0E);
}

TEST(DoorExit, RunsOnceResetsColourAndClearsTheStatusRows) {
  DoorFixture f;
  auto& line = f.MakeRemote();
  sysop::DrawStatusLine(f.door, true);
  door::SetColour(f.door, 14, 1);
  line.pending.clear();
  sysop::DoorExit(f.door);
  sysop::DoorExit(f.door);
  EXPECT_EQ(line.sent, "\x1b[0;37;40m");
  EXPECT_TRUE(line.closed);
  EXPECT_EQ(f.RowTrimmed(24), "");
  EXPECT_EQ(f.Attr(1, 25), 7);
}

// DelayUntil waits to a moment on the clock, not for a length of time: the
// time the flush takes is part of the wait, and a deadline that has passed
// gives the late wait instead of none.
struct DelayUntilCase {
  const char* name;
  std::int64_t deadline;  // from the start
  int flushMs;            // how long drawing the screen takes
  int lateMs;
  std::int64_t end;  // when the wait is over, from the start
};

TEST(DelayUntil, WaitsToTheDeadlineOrTheLateTimeAfterAPassedOne) {
  const DelayUntilCase cases[] = {
      {"ahead", 55, 0, 55, 55},
      {"the flush takes part of it", 55, 4, 55, 55},
      {"the flush ends on it", 55, 55, 55, 55},
      {"passed during the flush", 55, 300, 55, 355},
      {"passed before", -10, 0, 40, 40},
      {"passed before, slow flush", -10, 20, 40, 60},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    DoorFixture f;
    auto& line = f.MakeRemote();
    f.clock.ms = 1000;
    const std::int64_t start = f.clock.ms;
    f.console.onPresent = [&] { f.clock.Advance(c.flushMs); };
    std::vector<std::string> sentAtWaits;
    f.clock.beforeWait = [&] { sentAtWaits.push_back(line.sent); };
    door::WriteText(f.door, "moved");
    const std::int64_t kept = sysop::DelayUntil(f.door, start + c.deadline, c.lateMs);
    EXPECT_EQ(kept, start + c.end);
    EXPECT_EQ(f.clock.ms, start + c.end);
    for (const auto& sent : sentAtWaits) EXPECT_NE(sent.find("moved"), std::string::npos);
    EXPECT_NE(line.sent.find("moved"), std::string::npos);
  }
}

// A game's tick waits with DelayUntil: in lean output the caller's cursor
// stays after the glyph just drawn instead of going back to where the local
// cursor is, which the next tick would only undo; an ordinary Delay puts it
// there.
TEST(DelayUntil, LeanOutputLeavesTheCallersCursorWhereTheChangeLeftIt) {
  for (const bool tick : {true, false}) {
    SCOPED_TRACE(tick ? "DelayUntil" : "Delay");
    DoorFixture f;
    auto& line = f.MakeRemote();
    f.UseOutput(caller::OutputMode::kLean);
    sysop::Flush(f.door);
    const std::size_t before = line.sent.size();
    door::MoveCursor(f.door, 20, 5);
    door::WriteText(f.door, "*");
    door::MoveCursor(f.door, 1, 1);
    if (tick)
      sysop::DelayUntil(f.door, f.clock.ms + 55, 55);
    else
      sysop::Delay(f.door, 55);
    const std::string sent = line.sent.substr(before);
    EXPECT_EQ(sent.ends_with("*"), tick) << sent;
    EXPECT_EQ(sent.ends_with("*\x1b[H"), !tick) << sent;
  }
}

}  // namespace
