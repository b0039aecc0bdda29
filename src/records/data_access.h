// Whether the door can write its shared data: data/ below the door
// directory and every file in it (or, before the first call, the door
// directory, where data/ is made). A door directory set up by another user
// than the BBS's (a local logon run as root) would otherwise fail every
// call with a file error.
#pragma once

#include <optional>
#include <string>

namespace records {

struct DataWriteProblem {
  std::string path;    // absolute, as on disk
  std::string owner;   // who owns it
  std::string runner;  // who the door runs as
  std::string reason;  // the system's error text
  std::string fix;     // the command that makes it right
};

// The first place of the door's data (in the working directory) that this
// process cannot write; nothing when all of it can be written.
std::optional<DataWriteProblem> FindDataWriteProblem();
// One line for the sysop: the path, its owner, who runs, and the fix.
std::string DataWriteProblemText(const DataWriteProblem& problem);

}  // namespace records
