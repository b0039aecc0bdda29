// The door's start-up: the command line, the configuration file, the local
// logon (or the caller's drop file), how the caller is connected, the
// caller's line, the start time, the local window and the status line.
#pragma once

#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>

#include "door/door.h"
#include "session/command_line.h"
#include "session/drop_files.h"

namespace session {

// Opens the caller's line for a remote session; may give none.
using LineOpener = std::function<std::unique_ptr<lines::CallerLine>(door::Door&)>;

void DoorStartUp(door::Door& door, const CommandLine& commandLine, const LineOpener& openLine);
// Opens the caller's line for the connection the session chose (a remote
// session): standard I/O, the telnet socket or the serial device. A line
// that cannot be opened is a start-up failure that names it.
std::unique_ptr<lines::CallerLine> OpenCallerLine(door::Door& door);
// The three steps before the caller's line: the command line and the
// configuration file (true when the command line asks for a local logon),
// then either the local logon or the drop file of the configured BBS type.
bool ReadDoorConfig(door::Door& door, const CommandLine& commandLine);
// A line of its own after the configuration's five that asks for the score
// pages at the end of every call (any case).
inline constexpr std::string_view kScorePagesWord = "SCOREPAGES";
// A line "TRACE FILE" there asks for the trace of the caller's line, as
// --trace FILE does; the command line's wins.
inline constexpr std::string_view kTraceWord = "TRACE";
void LocalLogon(door::Door& door);
// Opens the trace the sysop asked for and hands it to the caller stage, so
// that the caller's line is traced from its first byte; a trace that cannot
// be opened is a start-up failure that says why.
void StartTrace(door::Door& door);
DropFile ReadDropFile(door::Door& door);
// Asks a remote ANSI caller's terminal for its cursor position before the
// door draws anything: whether it answers (the opening screen relies on its
// answers), and, unless --charset gave the charset, whether it reads UTF-8:
// one character that is three bytes in UTF-8 moves its cursor one column
// there and three anywhere else; the trace is wiped. A terminal that does
// not answer stays CP437. Notes how the charset was chosen for the call log.
void AskCallerTerminal(door::Door& door, bool charsetGiven);
// How the caller is reached: the command line's --line first, then what the
// drop file says; a start-up failure when neither names a line the door can
// use.
void ChooseConnection(door::Door& door, const LineRequest& line, const DropFile& drop);
// A start-up failure: two BELs and the message on the local screen, exit code 0.
// Standard error and the call log get it as plain ASCII text: `plain`, or
// else the message without its leading square.
[[noreturn]] void StartUpFailure(door::Door& door, std::string_view message, std::string_view plain = {});
// A start-up failure's message as plain ASCII text: without the square that
// leads it, any other character outside ASCII as "?".
std::string PlainMessage(std::string_view message);

}  // namespace session
