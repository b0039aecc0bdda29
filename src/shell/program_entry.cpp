/*
 * Clears the screen, shows the title and waits for keys; Q or q ends the program with code 0, and
 * any other key is ignored.
 */
#include "shell/program_entry.h"

#include "door/console_output.h"
#include "door/supervision.h"

namespace shell {

void ProgramEntry(door::Door& door) {
  door.session.programTitle = "Nibblet v1.0";
  door::ClearScreen(door);
  door::WriteTextLine(door, "Nibblet v1.0 -- press Q to leave.");
  for (;;) {
    const auto key = door::WaitKey(door);
    if (key == 'q' || key == 'Q') door::EndProgram(0);
  }
}

}  // namespace shell
