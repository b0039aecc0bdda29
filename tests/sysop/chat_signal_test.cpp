// A request to end the door (SIGTERM) while the sysop chats ends the door
// through its normal end; the chat does not go on waiting for keys that
// will never come.
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include "os/program_end.h"
#include "os/signals.h"
#include "support/fakes.h"
#include "sysop/chat_mode.h"
#include "sysop/key_wait.h"
#include "sysop/supervision.h"

namespace {

using testing_support::DoorFixture;

TEST(Chat, ATerminationSignalEndsTheDoor) {
  for (const bool ansi : {true, false}) {
    SCOPED_TRACE(ansi ? "split screen" : "line chat");
    // A signal, once caught, stays for the process: the door is a child.
    const pid_t child = fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
      os::InstallSignalHandlers();
      DoorFixture f;
      f.MakeRemote(ansi ? 38400 : 1200);
      f.UseAnsi(ansi);
      f.console.Special(console::scan::kF10);
      bool raised = false;
      f.clock.onWait = [&] {
        if (f.door.supervision.inChat && !raised && f.clock.ms >= 10000) {
          raised = true;
          raise(SIGTERM);
        }
        // A chat that never ends would wait here for ever.
        if (f.clock.ms > 3600 * 1000) _exit(4);
      };
      int code = 3;
      try {
        sysop::WaitKey(f.door);
      } catch (const os::ProgramEnd& end) {
        code = end.exitCode == 0 && raised && f.door.summary.end == door::CallEnd::kSignal ? 0 : 1;
      }
      _exit(code);
    }
    int status = 0;
    ASSERT_EQ(waitpid(child, &status, 0), child);
    ASSERT_TRUE(WIFEXITED(status));
    EXPECT_EQ(WEXITSTATUS(status), 0);
  }
}

}  // namespace
