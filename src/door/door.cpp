#include "door/door.h"

#include "platform/program_end.h"

namespace door {

void EndProgram(int exitCode) {
  throw platform::ProgramEnd{exitCode};
}

}  // namespace door
