#include "door/door.h"

#include "caller/caller_stage.h"
#include "sysop/supervision.h"
#include "platform/program_end.h"
#include "platform/signals.h"

namespace door {
namespace {

// Waits `ms` milliseconds through the clock; a hang-up or a termination
// signal meanwhile ends the call at once.
void WaitWatchingTheCall(Door& door, int ms) {
  const std::int64_t until = door.clock.MonotonicMs() + ms;
  for (;;) {
    CheckTermination(door);
    CheckCarrier(door);
    const std::int64_t left = until - door.clock.MonotonicMs();
    if (left <= 0) return;
    // Watching the caller's line wakes the wait when the caller hangs up;
    // keys typed meanwhile go to the receive buffer and wait there.
    const int fd = door.caller.InputFd();
    if (fd < 0) {
      door.clock.Sleep(static_cast<int>(left));
    } else {
      door.clock.WaitForInput({&fd, 1}, door.caller.WaitSliceMs(static_cast<int>(left)));
      door.caller.CharReady();
    }
  }
}

}  // namespace

void Flush(Door& door) {
  door.console.Present(door.screen);
  if (door.caller.Flush() == CallerOutput::kHeld && door.Remote()) WatchHeldOutput(door);
}

void Delay(Door& door, int ms) {
  Flush(door);
  WaitWatchingTheCall(door, ms);
}

void FarewellDelay(Door& door, int ms) {
  door.console.Present(door.screen);
  door.caller.Flush();
  WaitWatchingTheCall(door, ms);
}

void CheckTermination(Door& door) {
  if (platform::TerminationSignal() == 0) return;
  // SIGHUP is how a BBS that runs its doors on a pseudo-terminal (or a
  // relay that closes one) tells the door the caller dropped: a lost
  // carrier, whatever the line, not a BBS that stopped the door.
  if (platform::HangUpSignalled() && door.Remote()) CheckCarrier(door);
  door.summary.end = CallEnd::kSignal;
  EndProgram(0);
}

void EndProgram(int exitCode) {
  throw platform::ProgramEnd{exitCode};
}

}  // namespace door
