// The door game's control flow for one call, from start-up to the end of the call.
#pragma once

#include "door/door.h"

namespace shell {

// Runs the call after the door layer has started; ends by throwing ProgramEnd.
[[noreturn]] void ProgramEntry(door::Door& door);

}  // namespace shell
