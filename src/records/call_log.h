// The call log: one line per call at the end of data/NIBBLET.LOG, for the
// sysop. Nodes share the file; each line is written whole under a lock on
// the log, so lines of two nodes never mix. A log that cannot be written is
// reported and otherwise ignored: it never ends or changes a call.
#pragma once

#include <string>
#include <string_view>

#include "door/door.h"
#include "os/clock.h"
#include "os/program_end.h"
#include "session/command_line.h"

namespace records {

inline constexpr std::string_view kCallLogFile = "data\\NIBBLET.LOG";
// How long a node waits for another node to finish its line before it gives
// up on its own, and how often it tries meanwhile.
inline constexpr int kCallLogLockWaitMs = 5000;
inline constexpr int kCallLogLockRetryMs = 50;

// The word for how the call ended: "left", "hung-up", "time-up", "inactive",
// "sysop-quit", "signal", "no-ansi", "already-playing", "start-failed", "error"
// (a fatal error), or "ended" when nothing noted the end.
std::string_view CallEndWord(door::CallEnd end, const os::RunOutcome& outcome);
// The caller's line: "local", "stdio", "socket:FD" or the serial device.
// `requested` (the --line option) names it when the call never got as far
// as choosing its connection.
std::string CallLineText(const door::DoorSession& session, const session::LineRequest& requested);
// One log line, newline included, e.g.
// 2026-12-13 23:05:12 line=stdio caller="Ann Tester" end=left exit=0 games=2 best=1230
// A fatal error's message follows as error="...". Quoted texts are UTF-8,
// with \" and \\ for quotes and backslashes and ? for control characters.
std::string CallLogLine(const door::Door& door, const session::LineRequest& requested,
                        const os::RunOutcome& outcome, const os::CivilTime& when);
// Appends the call's line; "" when it was written, otherwise what went wrong.
std::string AppendCallLog(door::Door& door, const session::LineRequest& requested,
                          const os::RunOutcome& outcome);

// Adds one whole line (its newline included) under the log's lock, as every
// line of the log is added; "" when it was written, otherwise what went wrong.
std::string AppendLogLine(door::Door& door, const std::string& line);
// The time as every line of the log begins: 2026-12-13 23:05:12.
std::string LogTimestamp(const os::CivilTime& when);

// A line for what the sysop did outside a call, e.g.
// 2026-12-14 20:01:00 sysop=nibblet-admin action=reset-month detail="Ann crowned for Dec"
// `detail` is UTF-8 and quoted as the caller's name is.
std::string SysopActionLine(std::string_view action, std::string_view detail,
                            const os::CivilTime& when);
// Appends that line; "" when it was written, otherwise what went wrong.
std::string AppendSysopAction(door::Door& door, std::string_view action, std::string_view detail);

}  // namespace records
