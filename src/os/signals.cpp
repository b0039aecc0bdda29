#include "os/signals.h"

#include <fcntl.h>
#include <signal.h>
#include <unistd.h>

#include <cerrno>
#include <initializer_list>
#include <utility>

namespace os {
namespace {

volatile sig_atomic_t pendingSignal = 0;
volatile sig_atomic_t resizePending = 0;
int wakePipe[2] = {-1, -1};
std::function<void()> resizeAction;

void Wake() {
  if (wakePipe[1] >= 0) {
    const char byte = 1;
    [[maybe_unused]] auto written = write(wakePipe[1], &byte, 1);
  }
}

extern "C" void OnTerminationSignal(int signal) {
  const int saved = errno;
  // The first signal tells how the call ended: a hang-up's SIGHUP followed
  // by the BBS's SIGTERM is still a hang-up.
  if (pendingSignal == 0) pendingSignal = signal;
  Wake();
  errno = saved;
}

extern "C" void OnResizeSignal(int) {
  const int saved = errno;
  resizePending = 1;
  Wake();
  errno = saved;
}

}  // namespace

void InstallSignalHandlers() {
  if (wakePipe[0] < 0 && pipe2(wakePipe, O_CLOEXEC | O_NONBLOCK) != 0)
    wakePipe[0] = wakePipe[1] = -1;
  struct sigaction action {};
  action.sa_handler = OnTerminationSignal;
  sigemptyset(&action.sa_mask);
  for (int signal : {SIGTERM, SIGHUP, SIGINT}) sigaction(signal, &action, nullptr);
  // Handled here rather than by ncurses, so that the wait the program is in
  // learns of it and the console redraws at once.
  struct sigaction resize {};
  resize.sa_handler = OnResizeSignal;
  sigemptyset(&resize.sa_mask);
  resize.sa_flags = SA_RESTART;
  sigaction(SIGWINCH, &resize, nullptr);
  struct sigaction ignore {};
  ignore.sa_handler = SIG_IGN;
  sigaction(SIGPIPE, &ignore, nullptr);
}

int TerminationSignal() {
  return pendingSignal;
}

bool HangUpSignalled() {
  return pendingSignal == SIGHUP;
}

int SignalWakeFd() {
  return wakePipe[0];
}

void DrainSignalWake() {
  if (wakePipe[0] < 0) return;
  char bytes[64];
  while (read(wakePipe[0], bytes, sizeof bytes) > 0) {
  }
}

bool TakeResize() {
  if (resizePending == 0) return false;
  resizePending = 0;
  return true;
}

void SetResizeAction(std::function<void()> action) {
  resizeAction = std::move(action);
}

void RunResizeAction() {
  if (resizeAction) resizeAction();
}

}  // namespace os
