// SIGHUP is the caller's line going away: in a remote session it ends the
// call as a lost carrier wherever the door waits; SIGTERM and SIGINT, and
// SIGHUP with nobody on a line, are a signal. A caught signal stays for the
// process, so each case runs in a child.
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <functional>
#include <string>

#include "door/console_output.h"
#include "os/program_end.h"
#include "os/signals.h"
#include "support/fakes.h"
#include "sysop/key_wait.h"
#include "sysop/supervision.h"

namespace {

using testing_support::DoorFixture;

struct SignalCase {
  std::string name;
  int signal;
  bool remote;
  std::function<void(DoorFixture&)> wait;
  door::CallEnd expected;
};

void WaitForKey(DoorFixture& f) {
  sysop::WaitKey(f.door);
}
void Pause(DoorFixture& f) {
  sysop::Delay(f.door, 5000);
}
void WaitForCaller(DoorFixture& f) {
  sysop::WaitCallerChar(f.door, 5);
}

const SignalCase kCases[] = {
    {"HangUpAtAKeyWait", SIGHUP, true, WaitForKey, door::CallEnd::kCarrierLost},
    {"HangUpInADelay", SIGHUP, true, Pause, door::CallEnd::kCarrierLost},
    {"HangUpWaitingForTheCaller", SIGHUP, true, WaitForCaller, door::CallEnd::kCarrierLost},
    {"TerminateAtAKeyWait", SIGTERM, true, WaitForKey, door::CallEnd::kSignal},
    {"TerminateInADelay", SIGTERM, true, Pause, door::CallEnd::kSignal},
    {"InterruptAtAKeyWait", SIGINT, true, WaitForKey, door::CallEnd::kSignal},
    {"HangUpOfALocalSession", SIGHUP, false, WaitForKey, door::CallEnd::kSignal},
};

class SignalEndsTheCall : public ::testing::TestWithParam<SignalCase> {};

TEST_P(SignalEndsTheCall, AsTheSignalSays) {
  const SignalCase& c = GetParam();
  const pid_t child = fork();
  ASSERT_GE(child, 0);
  if (child == 0) {
    // 0: ended as expected; 1: ended otherwise; 2: never ended; 3: other.
    int code = 3;
    try {
      DoorFixture f;
      if (c.remote) f.MakeRemote();
      os::InstallSignalHandlers();
      f.clock.onWait = [&f, &c] {
        if (f.clock.ms >= 1000 && os::TerminationSignal() == 0) raise(c.signal);
        if (f.clock.ms > 60000) _exit(2);
      };
      try {
        c.wait(f);
        code = 2;
      } catch (const os::ProgramEnd&) {
        code = f.door.summary.end == c.expected ? 0 : 1;
        // The message of a lost carrier is the last thing the door said.
        if (c.expected == door::CallEnd::kCarrierLost &&
            f.door.lastMessage.find("Carrier") == std::string::npos)
          code = 1;
      }
    } catch (...) {
      code = 3;
    }
    _exit(code);
  }
  int status = 0;
  ASSERT_EQ(waitpid(child, &status, 0), child);
  ASSERT_TRUE(WIFEXITED(status)) << status;
  EXPECT_EQ(WEXITSTATUS(status), 0);
}

INSTANTIATE_TEST_SUITE_P(Signals, SignalEndsTheCall, ::testing::ValuesIn(kCases),
                         [](const auto& test) { return test.param.name; });

}  // namespace
