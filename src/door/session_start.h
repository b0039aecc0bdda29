// The door's start-up: the command line, the configuration file, the local
// logon (or the caller's drop file), the caller's line, the start time, the
// local window and the status line.
#pragma once

#include <functional>
#include <memory>
#include <string>
#include <string_view>

#include "door/command_line.h"
#include "door/door.h"

namespace door {

// Opens the caller's line for a remote session; may give none.
using LineOpener = std::function<std::unique_ptr<platform::CallerLine>(Door&)>;

void DoorStartUp(Door& door, const CommandLine& commandLine, const LineOpener& openLine);
void ReadDoorConfig(Door& door, const CommandLine& commandLine);
// A start-up failure: two BELs and the message on the local screen, exit code 0.
[[noreturn]] void StartUpFailure(Door& door, std::string_view message);

}  // namespace door
