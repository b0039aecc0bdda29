#include "os/child_program.h"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <filesystem>
#include <string>

#include "os/signals.h"
#include "support/temp_dir.h"

namespace {

using testing_support::TempWorkDir;

// A program of our own for the runner to start: a script that notes the
// descriptors and the signal mask and dispositions its programs start with.
// Each program reads its own /proc/self: the shell's own entries change
// while it starts a program (dash blocks every signal around fork()).
// `ls` holds one descriptor of its own, the folder it lists; the last line
// replaces the shell, so grep's signals are the ones the script was given.
std::string WriteProbeScript(const TempWorkDir& dir) {
  dir.Write("probe",
            "#!/bin/sh\n"
            "ls /proc/self/fd > fds.txt\n"
            "exec grep -E '^Sig(Ign|Blk)' /proc/self/status > signals.txt\n");
  const std::string path = (dir.path() / "probe").string();
  chmod(path.c_str(), 0755);
  return path;
}

TEST(ChildProgramRunner, StartsAProgramAndWaitsForIt) {
  TempWorkDir dir;
  const std::string probe = WriteProbeScript(dir);
  EXPECT_TRUE(os::MakeChildProgramRunner()->Run(probe, ""));
  // It had ended: its files are complete when Run returns.
  EXPECT_NE(dir.Read("signals.txt").find("SigBlk"), std::string::npos);
}

TEST(ChildProgramRunner, GivesFalseWhenTheProgramCannotStart) {
  TempWorkDir dir;
  dir.Write("not-executable", "#!/bin/sh\n");
  const auto runner = os::MakeChildProgramRunner();
  EXPECT_FALSE(runner->Run((dir.path() / "missing").string(), ""));
  EXPECT_FALSE(runner->Run((dir.path() / "not-executable").string(), ""));
  EXPECT_FALSE(runner->Run("", ""));
  // A name with arguments is one program's name, which does not exist.
  EXPECT_FALSE(runner->Run("/bin/sh -c true", ""));
}

TEST(ChildProgramRunner, TheChildGetsNoInheritedDescriptorsAndDefaultSignals) {
  TempWorkDir dir;
  const std::string probe = WriteProbeScript(dir);
  // The child keeps standard input, output and error; a test program has
  // all three open.
  for (int fd = 0; fd <= 2; ++fd) ASSERT_NE(fcntl(fd, F_GETFD), -1) << fd;
  // A descriptor without close-on-exec, as a caller's line might be.
  int fds[2];
  ASSERT_EQ(pipe(fds), 0);
  ASSERT_EQ(dup2(fds[1], 57), 57);
  struct sigaction ignore {};
  ignore.sa_handler = SIG_IGN;
  struct sigaction previousPipe {};
  sigaction(SIGPIPE, &ignore, &previousPipe);

  EXPECT_TRUE(os::MakeChildProgramRunner()->Run(probe, ""));

  sigaction(SIGPIPE, &previousPipe, nullptr);
  close(57);
  close(fds[0]);
  close(fds[1]);
  // 0-2, and 3 for the folder ls reads: nothing of ours beyond them.
  EXPECT_EQ(dir.Read("fds.txt"), "0\n1\n2\n3\n");
  // SIGINT (2), SIGQUIT (3), SIGPIPE (13) and SIGTSTP (20) are neither
  // ignored nor blocked in the child.
  const std::string signals = dir.Read("signals.txt");
  for (const char* line : {"SigBlk:\t0000000000000000", "SigIgn:\t0000000000000000"})
    EXPECT_NE(signals.find(line), std::string::npos) << signals;
}

TEST(ChildProgramRunner, TheDoorsOwnSignalHandlingIsPutBack) {
  TempWorkDir dir;
  const std::string probe = WriteProbeScript(dir);
  struct sigaction before {};
  sigaction(SIGINT, nullptr, &before);
  EXPECT_TRUE(os::MakeChildProgramRunner()->Run(probe, ""));
  struct sigaction after {};
  sigaction(SIGINT, nullptr, &after);
  EXPECT_EQ(after.sa_handler, before.sa_handler);
}

// Writes an executable script; the ones below stand in for the sysop's
// shell. Each ends by itself after a while should the door fail to act, and
// then leaves "late" behind, so a broken runner fails the test, not hangs it.
std::string WriteShell(const TempWorkDir& dir, const std::string& body) {
  dir.Write("shell", "#!/bin/sh\n" + body);
  const std::string path = (dir.path() / "shell").string();
  chmod(path.c_str(), 0755);
  return path;
}

TEST(ChildProgramRunner, AStoppedShellIsContinued) {
  TempWorkDir dir;
  const std::string shell =
      WriteShell(dir,
                 "me=$$\n"
                 "(trap 'kill $s; exit' TERM; sleep 20 & s=$!; wait $s;\n"
                 " echo late > late; kill -CONT $me) </dev/null >/dev/null 2>&1 &\n"
                 "watchdog=$!\n"
                 "kill -STOP $$\n"
                 "echo continued > continued\n"
                 "kill $watchdog\n");
  EXPECT_TRUE(os::MakeChildProgramRunner()->Run(shell, ""));
  EXPECT_TRUE(std::filesystem::exists(dir.path() / "continued"));
  EXPECT_FALSE(std::filesystem::exists(dir.path() / "late"));
}

TEST(ChildProgramRunner, ARequestToEndTheDoorHangsTheShellUp) {
  struct Case {
    const char* name;
    bool beforeTheShell;  // the request came as the shell was being started
  };
  for (const Case& c : {Case{"while the shell runs", false}, Case{"as it starts", true}}) {
    SCOPED_TRACE(c.name);
    TempWorkDir dir;
    // The shell asks the door to end (as the BBS's SIGTERM would) and waits;
    // its hang-up is what lets it go.
    const std::string shell =
        WriteShell(dir, std::string("trap 'echo hung-up > hung-up; kill $pid; exit 0' HUP\n"
                                    "sleep 20 </dev/null >/dev/null 2>&1 & pid=$!\n") +
                            (c.beforeTheShell ? "" : "kill -TERM $PPID\n") +
                            "wait $pid\n"
                            "echo late > late\n");
    // A signal, once caught, stays for the process: the door is a child.
    const pid_t child = fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
      os::InstallSignalHandlers();
      if (c.beforeTheShell) raise(SIGTERM);
      const bool ran = os::MakeChildProgramRunner()->Run(shell, "");
      _exit(ran && os::TerminationSignal() == SIGTERM ? 0 : 1);
    }
    int status = 0;
    ASSERT_EQ(waitpid(child, &status, 0), child);
    ASSERT_TRUE(WIFEXITED(status));
    EXPECT_EQ(WEXITSTATUS(status), 0);
    // A shell hung up before its trap was set simply ended.
    if (!c.beforeTheShell) {
      EXPECT_TRUE(std::filesystem::exists(dir.path() / "hung-up"));
    }
    EXPECT_FALSE(std::filesystem::exists(dir.path() / "late"));
  }
}

}  // namespace
