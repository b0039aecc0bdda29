#include "door/door.h"

#include "os/program_end.h"

namespace door {

void EndProgram(int exitCode) {
  throw os::ProgramEnd{exitCode};
}

}  // namespace door
