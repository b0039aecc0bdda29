// The door game's control flow for one call, from start-up to the end of the
// call: the data directory, the start-up sequence, the ANSI check, the main
// and short menus and the end of the call.
#pragma once

#include <string>
#include <vector>

#include "call/call.h"
#include "door/door.h"

namespace call {

// Runs the call after the door layer has started, on a call state that main
// keeps for what it reports afterwards; ends by throwing ProgramEnd, with the
// call's games noted in the door's call summary however it ended.
[[noreturn]] void ProgramEntry(door::Door& door, Call& call);
// The same on a call state owned by the caller (tests look at it afterwards).
[[noreturn]] void RunCall(door::Door& door, Call& call);

// Copies the games of the call and their best score into the door's call
// summary for the call log, as the records hold them: a game cut short
// counts as played, but its score never reached the records.
void NoteCallSummary(door::Door& door, const Call& call);
// What the sysop is told on standard error once the call has ended, one line
// each: every maze file the game passed over, and why.
std::vector<std::string> SysopNotes(const Call& call);

// Creates the directory "data" when it is not there; a failure is fatal, and
// one for want of the right to write the door directory a start-up failure
// that says who owns it and how to put it right.
void EnsureDataDirectory(door::Door& door);
// Ends the call as a start-up failure when "data" or a file in it may not be
// written by the user the door runs as, saying which, whose it is and the
// command that puts it right.
void CheckDataWritable(door::Door& door);

}  // namespace call
