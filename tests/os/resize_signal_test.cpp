// A size change of the terminal (SIGWINCH) in the middle of a wait: the
// resize action runs at once, and the wait goes on for its whole time.
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include "os/clock.h"
#include "os/signals.h"

namespace {

// In a child process, so that the handlers stay out of the test program.
int InChild(int (*body)()) {
  const pid_t child = fork();
  if (child == 0) _exit(body());
  int status = 0;
  if (child < 0 || waitpid(child, &status, 0) != child || !WIFEXITED(status)) return -1;
  return WEXITSTATUS(status);
}

TEST(ResizeSignal, RunsTheResizeActionAndTheWaitGoesOn) {
  EXPECT_EQ(InChild([] {
              os::InstallSignalHandlers();
              static int redraws = 0;
              os::SetResizeAction([] {
                if (os::TakeResize()) ++redraws;
              });
              os::SystemClock clock;
              raise(SIGWINCH);  // arrives before the wait: noted, and the wait wakes
              const std::int64_t start = clock.MonotonicMs();
              clock.Sleep(30);
              const std::int64_t slept = clock.MonotonicMs() - start;
              if (redraws != 1) return 1;
              if (slept < 30) return 2;  // the size change did not cut the wait short
              if (os::TakeResize()) return 3;
              // Without an action the size change waits for whoever takes it.
              os::SetResizeAction(nullptr);
              raise(SIGWINCH);
              clock.Sleep(1);
              return os::TakeResize() ? 0 : 4;
            }),
            0);
}

}  // namespace
