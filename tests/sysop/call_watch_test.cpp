// Every wait of the door watches the call the same way: a caller who hangs
// up ends the call at the wait's first wake with the wait's ending, and the
// end of the caller's minutes ends it at the minute in the waits that watch
// the minutes, while the others run to their own end. The fake clock polls
// as poll() does, so a wait that spins fails here too.
#include <gtest/gtest.h>

#include <functional>
#include <optional>
#include <ostream>
#include <string>

#include "door/console_output.h"
#include "os/program_end.h"
#include "support/fakes.h"
#include "sysop/chat_mode.h"
#include "sysop/key_wait.h"
#include "sysop/supervision.h"

namespace {

using testing_support::DoorFixture;
using testing_support::FakeLine;

// What a hang-up does to the wait.
enum class HangUp {
  kTold,     // "Loss of Carrier Detected!", then the call ends
  kSilent,   // the call ends without a word
  kGivesUp,  // the wait gives up at once and the call goes on
};

struct WaitCase {
  const char* name;
  // Runs the wait; for a wait with an end of its own, that end lies 90
  // seconds away, past the caller's last minute.
  std::function<void(DoorFixture&, FakeLine&)> run;
  HangUp hangUp;
  bool minutesWatched;          // the end of the caller's minutes ends the wait
  const char* shownFirst = "";  // the wait watched begins once this is on the screen
};

void PrintTo(const WaitCase& wait, std::ostream* os) {
  *os << wait.name;
}

constexpr std::int64_t kOwnEndMs = 90 * 1000;
constexpr const char* kCarrierLost = "Loss of Carrier Detected!";
constexpr const char* kTimeUp = "Sorry, your time has expired!";

bool ScreenShows(const DoorFixture& f, const std::string& text) {
  for (int row = 1; row <= 25; ++row)
    if (f.Row(row).find(text) != std::string::npos) return true;
  return false;
}

const WaitCase kWaits[] = {
    {"KeyWait", [](DoorFixture& f, FakeLine&) { sysop::WaitKey(f.door); }, HangUp::kTold, true},
    {"Delay", [](DoorFixture& f, FakeLine&) { sysop::Delay(f.door, static_cast<int>(kOwnEndMs)); },
     HangUp::kTold, false},
    {"DelayUntil",
     [](DoorFixture& f, FakeLine&) { sysop::DelayUntil(f.door, f.clock.ms + kOwnEndMs, 55); },
     HangUp::kTold, false},
    {"CallerByte",
     [](DoorFixture& f, FakeLine&) {
       sysop::WaitCallerChar(f.door, static_cast<int>(kOwnEndMs / 1000));
     },
     HangUp::kSilent, false},
    {"CursorReport",
     [](DoorFixture& f, FakeLine&) {
       sysop::WaitForCursorReport(f.door, static_cast<int>(kOwnEndMs));
     },
     HangUp::kSilent, false},
    {"CursorReportAtTheCallsEnd",
     [](DoorFixture& f, FakeLine&) {
       sysop::WaitForCursorReport(f.door, static_cast<int>(kOwnEndMs), false);
     },
     HangUp::kGivesUp, false},
    {"HeldOutput",
     [](DoorFixture& f, FakeLine& line) {
       line.xoff = true;
       line.onHeldFlush = [&f] { f.clock.Sleep(1000); };
       door::WriteText(f.door, "held");
       sysop::Flush(f.door);
     },
     HangUp::kTold, true},
    {"Chat",
     [](DoorFixture& f, FakeLine&) {
       f.clock.onWait = [&f, chained = f.clock.onWait] {
         if (chained) chained();
         // The sysop ends the chat once its own end has come.
         if (f.clock.ms >= kOwnEndMs && !f.console.KeyWaiting()) f.console.Type("\x1b");
       };
       sysop::ChatMode(f.door);
     },
     HangUp::kTold, false, "Chat Mode"},
    {"GameTick",
     [](DoorFixture& f, FakeLine&) {
       sysop::CallWatch watch;
       watch.minutesLeft = true;
       watch.inactiveSinceMs = f.clock.ms;
       while (f.clock.ms < kOwnEndMs) {
         sysop::WatchTheCall(f.door, watch);
         f.clock.Sleep(100);
       }
     },
     HangUp::kTold, true},
    {"PollingWait",
     [](DoorFixture& f, FakeLine&) {
       sysop::WaitRequest request;
       request.wanted = [] { return false; };
       request.deadlineMs = f.clock.ms + kOwnEndMs;
       request.pollMs = 50;
       EXPECT_EQ(sysop::SupervisedWait(f.door, request), sysop::WaitEnd::kDeadline);
     },
     HangUp::kTold, false},
};

class CallWatch : public ::testing::TestWithParam<WaitCase> {
 protected:
  CallWatch() {
    line_ = &f_.MakeRemote();
    f_.door.caller.SetAnsi(true);
    f_.door.session.startMs = f_.clock.ms;
    f_.clock.pollLike = true;
  }
  // Runs the wait; the exit code when the program ended.
  std::optional<int> Run() {
    try {
      GetParam().run(f_, *line_);
      return std::nullopt;
    } catch (const os::ProgramEnd& end) {
      return end.exitCode;
    }
  }
  DoorFixture f_;
  FakeLine* line_ = nullptr;
};

TEST_P(CallWatch, AHangUpEndsTheWaitAtItsFirstWakeWithItsEnding) {
  const WaitCase& wait = GetParam();
  bool hungUp = false;
  int wakesAfter = 0;
  // A wait on a descriptor wakes every second at the latest, so a wait that
  // missed the hang-up wakes again.
  f_.clock.maxWaitStepMs = 1000;
  f_.clock.onWait = [&] {
    if (hungUp) {
      ++wakesAfter;
    } else if (ScreenShows(f_, wait.shownFirst)) {
      line_->carrier = false;
      hungUp = true;
    }
  };
  const auto exitCode = Run();
  ASSERT_TRUE(hungUp);
  EXPECT_EQ(wakesAfter, 0);
  if (wait.hangUp == HangUp::kGivesUp) {
    EXPECT_FALSE(exitCode);
    EXPECT_EQ(f_.door.summary.end, door::CallEnd::kUnnoted);
    EXPECT_LT(f_.clock.ms, kOwnEndMs);
    return;
  }
  EXPECT_EQ(exitCode, 0);
  EXPECT_EQ(f_.door.summary.end, door::CallEnd::kCarrierLost);
  EXPECT_EQ(ScreenShows(f_, kCarrierLost), wait.hangUp == HangUp::kTold);
}

TEST_P(CallWatch, TheCallersLastMinuteEndsTheWaitsThatWatchTheMinutes) {
  const WaitCase& wait = GetParam();
  f_.door.session.timeLimit = 1;
  const auto exitCode = Run();
  if (wait.minutesWatched) {
    EXPECT_EQ(exitCode, 0);
    EXPECT_EQ(f_.door.summary.end, door::CallEnd::kTimeUsedUp);
    EXPECT_TRUE(ScreenShows(f_, kTimeUp));
    // At the minute, then the notice's pause.
    EXPECT_GE(f_.clock.ms, 60 * 1000);
    EXPECT_LE(f_.clock.ms, 62 * 1000);
  } else {
    EXPECT_FALSE(exitCode);
    EXPECT_FALSE(ScreenShows(f_, kTimeUp));
    EXPECT_GE(f_.clock.ms, kOwnEndMs);
  }
}

INSTANTIATE_TEST_SUITE_P(Waits, CallWatch, ::testing::ValuesIn(kWaits),
                         [](const auto& test) { return std::string(test.param.name); });

}  // namespace
