// nibblet-admin: the sysop's command outside the door, on a door
// directory's data as the door keeps it. The command line is
// `nibblet-admin DOOR-DIR COMMAND [ARGUMENTS…]`; results go to `out`,
// messages to `err`; the exit code is 0 when done, 1 when the door's data do
// not allow it, 2 for a wrong command line.
#pragma once

#include <istream>
#include <ostream>
#include <string>
#include <vector>

#include "os/clock.h"

namespace admin {

// Runs one command; works in DOOR-DIR (the working directory is changed to it).
int RunAdmin(const std::vector<std::string>& args, os::Clock& clock, std::ostream& out,
             std::ostream& err);
// The same with standard input, which a command may read (the league's password).
int RunAdmin(const std::vector<std::string>& args, os::Clock& clock, std::istream& in,
             std::ostream& out, std::ostream& err);

// The usage of every command, or of the one the words name ("players",
// "players delete", "settings set").
std::string AdminHelp(const std::vector<std::string>& words);

}  // namespace admin
