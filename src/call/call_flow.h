// The door game's control flow for one call, from start-up to the end of the
// call: the data directory, the start-up sequence, the ANSI check, the main
// and short menus and the end of the call.
#pragma once

#include <string>
#include <vector>

#include "call/call.h"
#include "door/door.h"

namespace call {

// Runs the call after the door layer has started; ends by throwing ProgramEnd.
[[noreturn]] void ProgramEntry(door::Door& door);
// The same on a call state owned by the caller (tests look at it afterwards).
[[noreturn]] void RunCall(door::Door& door, Call& call);

// What the sysop is told on standard error once the call has ended, one line
// each: every maze file the game passed over, and why.
std::vector<std::string> SysopNotes(const Call& call);

// Creates the directory "data" when it is not there; a failure is fatal.
void EnsureDataDirectory();

}  // namespace call
