// The signal that ends the program tells how the call ended, and the first
// one counts: a caller's hang-up (SIGHUP) followed by the SIGTERM with which
// a BBS clears the node stays a hang-up. Each case runs in a child process,
// since a noted signal stays noted for the process.
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <vector>

#include "os/signals.h"

namespace {

TEST(TerminationSignal, TheFirstSignalCounts) {
  struct Case {
    std::vector<int> sent;
    int noted;
  };
  const Case cases[] = {
      {{SIGHUP}, SIGHUP},
      {{SIGHUP, SIGTERM}, SIGHUP},
      {{SIGHUP, SIGINT, SIGTERM}, SIGHUP},
      {{SIGTERM, SIGHUP}, SIGTERM},
      {{SIGINT, SIGHUP}, SIGINT},
  };
  for (const Case& c : cases) {
    const pid_t child = fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
      os::InstallSignalHandlers();
      for (const int signal : c.sent) raise(signal);
      const bool hungUp = os::HangUpSignalled();
      _exit(os::TerminationSignal() == c.noted && hungUp == (c.noted == SIGHUP) ? 0 : 1);
    }
    int status = 0;
    ASSERT_EQ(waitpid(child, &status, 0), child);
    ASSERT_TRUE(WIFEXITED(status));
    EXPECT_EQ(WEXITSTATUS(status), 0) << "first signal " << c.sent.front();
  }
}

}  // namespace
