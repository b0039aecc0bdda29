#include "door/door.h"

#include "door/caller_stage.h"
#include "door/supervision.h"
#include "platform/program_end.h"
#include "platform/signals.h"

namespace door {

void Flush(Door& door) {
  door.console.Present(door.screen);
  if (door.caller.Flush() != CallerOutput::kHeld || !door.Remote() ||
      door.supervision.watchingHeldOutput)
    return;
  // The caller holds output with XOFF. The call goes on meanwhile: a hang-up,
  // a termination signal, the end of the caller's minutes or three minutes
  // of holding end it as they would at a key wait.
  door.supervision.watchingHeldOutput = true;
  struct Unmark {
    ~Unmark() { flag = false; }
    bool& flag;
  } unmark{door.supervision.watchingHeldOutput};
  const std::int64_t heldSince = door.clock.MonotonicMs();
  CallerOutput output = CallerOutput::kHeld;
  while (output == CallerOutput::kHeld) {
    CheckTermination(door);
    CheckCarrier(door);
    CheckTimeLeft(door);
    if (door.clock.MonotonicMs() - heldSince > kInactivityLimitSeconds * 1000LL)
      EndForInactivity(door);
    output = door.caller.Flush();
  }
  CheckCarrier(door);  // the hold may have ended with the caller hanging up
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
    const int fd = door.caller.InputFd();
    if (fd < 0) {
      door.clock.Sleep(static_cast<int>(left));
    } else {
      door.clock.WaitForInput({&fd, 1}, door.caller.WaitSliceMs(static_cast<int>(left)));
      door.caller.CharReady();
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
