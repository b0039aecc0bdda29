#include "door/door.h"

#include "door/console_output.h"
#include "platform/program_end.h"
#include "platform/signals.h"

namespace door {

void Flush(Door& door) {
  if (door.line) {
    SendLeanOutput(door, {});
    door.line->Flush();
  }
  door.console.Present(door.screen);
}

void Delay(Door& door, int ms) {
  Flush(door);
  door.clock.Sleep(ms);
  CheckTermination(door);
}

void CheckTermination(Door& door) {
  if (platform::TerminationSignal() == 0) return;
  door.summary.end = CallEnd::kSignal;
  EndProgram(0);
}

void EndProgram(int exitCode) {
  throw platform::ProgramEnd{exitCode};
}

}  // namespace door
