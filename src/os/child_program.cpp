// The sysop's command shell on the program's terminal: fork and exec of the
// named program, its start failure reported back through a close-on-exec
// pipe, and the terminal's foreground taken back when it ends.
#include "os/child_program.h"

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <array>
#include <cerrno>
#include <cstddef>
#include <memory>
#include <string>
#include <string_view>

#include "os/signals.h"

namespace os {
namespace {

// The keyboard's interrupt, quit and stop keys reach the terminal's whole
// foreground group; while the child runs they are meant for it, not for us.
constexpr std::array<int, 5> kKeyboardSignals = {SIGINT, SIGQUIT, SIGTSTP, SIGTTIN, SIGTTOU};

class KeyboardSignalsLeftToChild {
 public:
  KeyboardSignalsLeftToChild() {
    struct sigaction ignore {};
    ignore.sa_handler = SIG_IGN;
    sigemptyset(&ignore.sa_mask);
    for (std::size_t i = 0; i < kKeyboardSignals.size(); ++i)
      sigaction(kKeyboardSignals[i], &ignore, &saved_[i]);
  }
  ~KeyboardSignalsLeftToChild() {
    for (std::size_t i = 0; i < kKeyboardSignals.size(); ++i)
      sigaction(kKeyboardSignals[i], &saved_[i], nullptr);
  }
  KeyboardSignalsLeftToChild(const KeyboardSignalsLeftToChild&) = delete;
  KeyboardSignalsLeftToChild& operator=(const KeyboardSignalsLeftToChild&) = delete;

 private:
  std::array<struct sigaction, kKeyboardSignals.size()> saved_{};
};

void WriteAll(int fd, std::string_view text) {
  while (!text.empty()) {
    const ssize_t written = write(fd, text.data(), text.size());
    if (written < 0 && errno == EINTR) continue;
    if (written <= 0) return;
    text.remove_prefix(static_cast<std::size_t>(written));
  }
}

// In the child: the signal dispositions and mask a fresh program expects,
// none of our descriptors beyond 0-2 (the caller's line above all), then the
// program itself. On failure the errno goes back through `errorFd`.
[[noreturn]] void StartChild(const std::string& program, int errorFd) {
  struct sigaction fallback {};
  fallback.sa_handler = SIG_DFL;
  sigemptyset(&fallback.sa_mask);
  for (int signal : {SIGINT, SIGQUIT, SIGTSTP, SIGTTIN, SIGTTOU, SIGPIPE, SIGTERM, SIGHUP, SIGCHLD})
    sigaction(signal, &fallback, nullptr);
  sigset_t none;
  sigemptyset(&none);
  sigprocmask(SIG_SETMASK, &none, nullptr);
  if (close_range(3, ~0U, CLOSE_RANGE_CLOEXEC) != 0)
    for (int fd = 3; fd < 1024; ++fd) fcntl(fd, F_SETFD, FD_CLOEXEC);
  char* argv[] = {const_cast<char*>(program.c_str()), nullptr};
  execvp(program.c_str(), argv);
  const int error = errno;
  [[maybe_unused]] auto written = write(errorFd, &error, sizeof error);
  _exit(127);
}

extern "C" void OnChildChanged(int) {}

// Waits for the child to end. A child stopped by a stop key is given the
// terminal and continued, as nothing else could continue it; a request to
// end the door hangs the child up, and the door ends once it is gone.
// The end signals and SIGCHLD are held back except while ppoll sleeps, so a
// request that arrives at any moment, even before the wait began, wakes it.
void WaitForChild(pid_t pid) {
  sigset_t held;
  sigemptyset(&held);
  for (int signal : {SIGCHLD, SIGTERM, SIGHUP, SIGINT}) sigaddset(&held, signal);
  sigset_t previous;
  sigprocmask(SIG_BLOCK, &held, &previous);
  struct sigaction wake {};
  wake.sa_handler = OnChildChanged;
  sigemptyset(&wake.sa_mask);
  struct sigaction savedChild {};
  sigaction(SIGCHLD, &wake, &savedChild);
  bool hungUp = false;
  for (;;) {
    if (TerminationSignal() != 0 && !hungUp) {
      hungUp = true;
      kill(pid, SIGHUP);
      kill(pid, SIGCONT);
    }
    int status = 0;
    const pid_t changed = waitpid(pid, &status, WUNTRACED | WNOHANG);
    if (changed == pid && WIFSTOPPED(status)) {
      if (isatty(STDIN_FILENO)) tcsetpgrp(STDIN_FILENO, getpgid(pid));
      kill(pid, SIGCONT);
      continue;
    }
    if (changed == pid || (changed < 0 && errno != EINTR)) break;
    // Sleeps until a signal: the child stopped or ended, or the door is asked to end.
    if (changed == 0) ppoll(nullptr, 0, nullptr, &previous);
  }
  sigaction(SIGCHLD, &savedChild, nullptr);
  sigprocmask(SIG_SETMASK, &previous, nullptr);
}

// A shell with job control may leave its own process group in the
// terminal's foreground; the door's group takes it back.
void ReclaimTerminal() {
  if (!isatty(STDIN_FILENO)) return;
  const pid_t foreground = tcgetpgrp(STDIN_FILENO);
  if (foreground >= 0 && foreground != getpgrp()) tcsetpgrp(STDIN_FILENO, getpgrp());
}

class ForkExecRunner final : public ChildProgramRunner {
 public:
  bool Run(const std::string& program, std::string_view notice) override {
    if (program.empty()) return false;
    WriteAll(STDOUT_FILENO, notice);
    int errorPipe[2];
    if (pipe2(errorPipe, O_CLOEXEC) != 0) return false;
    KeyboardSignalsLeftToChild keyboardSignals;
    const pid_t pid = fork();
    if (pid < 0) {
      close(errorPipe[0]);
      close(errorPipe[1]);
      return false;
    }
    if (pid == 0) {
      close(errorPipe[0]);
      StartChild(program, errorPipe[1]);
    }
    close(errorPipe[1]);
    int error = 0;
    ssize_t got;
    do {
      got = read(errorPipe[0], &error, sizeof error);
    } while (got < 0 && errno == EINTR);
    close(errorPipe[0]);
    WaitForChild(pid);
    ReclaimTerminal();
    // Nothing came through the pipe: it closed when exec succeeded.
    return got == 0;
  }
};

}  // namespace

std::unique_ptr<ChildProgramRunner> MakeChildProgramRunner() {
  return std::make_unique<ForkExecRunner>();
}

}  // namespace os
