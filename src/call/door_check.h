// The door line checked without a call: the start-up's own reading of the
// configuration file and the drop file, the line the call would use, the
// Sysop menu's offer and the data directory, reported for the sysop who
// sets the door up. Nothing is written and no line is opened.
#pragma once

#include <ostream>

#include "door/door.h"
#include "session/command_line.h"

namespace call {

// Writes the report to `out`; 0 when a call with this command line would
// start, 1 when it would not (the report names each problem).
int CheckDoorLine(door::Door& door, const session::CommandLine& commandLine, std::ostream& out);

}  // namespace call
