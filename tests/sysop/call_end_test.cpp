// Every way the door layer ends a call notes how it ended, for the call log.
#include <gtest/gtest.h>

#include <functional>
#include <string>

#include "door/console_output.h"
#include "os/program_end.h"
#include "support/fakes.h"
#include "sysop/key_wait.h"
#include "sysop/supervision.h"

namespace {

using testing_support::DoorFixture;

struct EndCase {
  std::string name;
  std::function<void(DoorFixture&)> arrange;
  std::function<void(DoorFixture&)> act;
  door::CallEnd expected;
};

void Wait(DoorFixture& f) {
  sysop::WaitKey(f.door);
}

const EndCase kCases[] = {
    {"ThreeMinutesWithoutAKey", [](DoorFixture&) {}, Wait, door::CallEnd::kInactivity},
    {"MinutesRunOut",
     [](DoorFixture& f) {
       f.door.session.timeLimit = 1;
       f.clock.Advance(61 * 1000);
     },
     Wait, door::CallEnd::kTimeUsedUp},
    {"SysopTakesTheLastMinutes",
     [](DoorFixture& f) {
       f.door.session.timeLimit = 5;
       f.console.Special(console::scan::kF6);
     },
     Wait, door::CallEnd::kTimeUsedUp},
    {"SysopQuitKey", [](DoorFixture& f) { f.console.Special(console::scan::kF9); }, Wait,
     door::CallEnd::kSysopQuit},
    {"CtrlCAtTheConsole", [](DoorFixture& f) { f.console.Type("\x03"); }, Wait,
     door::CallEnd::kSysopQuit},
    {"CtrlCAtTheConsoleWhileTheCallerWaits",
     [](DoorFixture& f) {
       f.MakeRemote().Receive("x");
       f.console.Type("\x03");
     },
     Wait, door::CallEnd::kSysopQuit},
    {"CarrierGoneAtTheWait", [](DoorFixture& f) { f.MakeRemote().carrier = false; }, Wait,
     door::CallEnd::kCarrierLost},
    {"HangUpWhileWaiting",
     [](DoorFixture& f) {
       auto& line = f.MakeRemote();
       f.clock.onWait = [&line] { line.carrier = false; };
     },
     Wait, door::CallEnd::kCarrierLost},
    {"HangUpDuringTheTerminalProbe",
     [](DoorFixture& f) {
       auto& line = f.MakeRemote();
       f.clock.onWait = [&line] { line.carrier = false; };
     },
     [](DoorFixture& f) { sysop::WaitCallerChar(f.door, 3); }, door::CallEnd::kCarrierLost},
};

class CallEndNoted : public ::testing::TestWithParam<EndCase> {};

TEST_P(CallEndNoted, BeforeTheProgramEnds) {
  DoorFixture f;
  f.clock.SetNow({1996, 10, 5, 12, 0, 0});
  GetParam().arrange(f);
  EXPECT_EQ(f.door.summary.end, door::CallEnd::kUnnoted);
  EXPECT_THROW(GetParam().act(f), os::ProgramEnd);
  EXPECT_EQ(f.door.summary.end, GetParam().expected);
}

INSTANTIATE_TEST_SUITE_P(Ends, CallEndNoted, ::testing::ValuesIn(kCases),
                         [](const auto& test) { return test.param.name; });

}  // namespace
