#include "door/door.h"

#include "caller/caller_stage.h"
#include "sysop/supervision.h"
#include "platform/program_end.h"
#include "platform/signals.h"

namespace door {

void Flush(Door& door) {
  door.console.Present(door.screen);
  caller::Flush(door);
}

void Delay(Door& door, int ms) {
  Flush(door);
  const std::int64_t until = door.clock.MonotonicMs() + ms;
  for (;;) {
    CheckTermination(door);
    CheckCarrier(door);
    const std::int64_t left = until - door.clock.MonotonicMs();
    if (left <= 0) return;
    // Watching the caller's line wakes the wait when the caller hangs up;
    // keys typed meanwhile go to the receive buffer and wait there.
    const int fd = caller::InputFd(door);
    if (fd < 0) {
      door.clock.Sleep(static_cast<int>(left));
    } else {
      door.clock.WaitForInput({&fd, 1}, caller::WaitSliceMs(door, static_cast<int>(left)));
      caller::CharReady(door);
    }
  }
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
