/*
 * Reports what a call with this command line would find, without starting one, by running the
 * start-up's own steps one after another. Each runs through Step, which turns a start-up failure
 * or fatal error into a line of `problems` instead of ending the program. Each step runs only when
 * the one before it succeeded, and later steps read what earlier ones left in `door.session`. Rows
 * are written as each fact is learned, the problems come last, and the exit code is 0 only when
 * none was met.
 */
#include "call/door_check.h"

#include <array>
#include <cstdint>
#include <functional>
#include <iostream>
#include <optional>
#include <sstream>
#include <string>
#include <string_view>
#include <vector>

#include "os/write_access.h"
#include "os/files.h"
#include "os/program_end.h"
#include "records/data_access.h"
#include "formats/data_files.h"
#include "records/stats.h"
#include "session/session_start.h"
#include "text/text_rules.h"

namespace call {
namespace {

// `resize` pads each label to this width and would cut a longer one: "door directory" (14
// characters) gets two spaces, so every value starts in the same column.
constexpr std::size_t kLabelWidth = 16;

void Row(std::ostream& out, std::string_view label, const std::string& value) {
  std::string padded(label);
  padded.resize(kLabelWidth, ' ');
  out << "  " << padded << value << '\n';
}

// Runs one start-up step; a start-up failure (or a fatal file error) it
// meets becomes a problem of the report. Standard error stays quiet: the
// report says it all.
bool Step(door::Door& door, std::vector<std::string>& problems, const std::function<void()>& step) {
  // Cleared first so that a start-up failure noted by an earlier step is not read again as this
  // step's.
  door.summary.end = door::CallEnd::kUnnoted;
  std::ostringstream swallowed;
  // Standard error goes to a local stream while the step runs and is put back afterwards; what was
  // written there is dropped.
  std::streambuf* const saved = std::cerr.rdbuf(swallowed.rdbuf());
  const os::RunOutcome outcome = os::RunUntilEnd(step);
  std::cerr.rdbuf(saved);
  // The fatal message is checked before the noted failure, so one step adds at most one problem.
  if (!outcome.fatalMessage.empty()) {
    problems.push_back(outcome.fatalMessage);
    return false;
  }
  if (door.summary.end == door::CallEnd::kStartUpFailed) {
    problems.push_back(door.startUpProblem);
    return false;
  }
  return true;
}

std::string LineText(const door::DoorSession& session, const session::CommandLine& commandLine) {
  // Only changes the wording: whether the line was named on the command line or taken from the
  // drop file.
  const bool given = commandLine.line.kind != session::LineKind::kFromDropFile;
  switch (session.connection) {
    case door::Connection::kLocal:
      return "local: the console is the caller's screen (a local call)";
    case door::Connection::kStdio:
      return "stdio: standard input and output";
    case door::Connection::kTelnetSocket:
      return "socket:" + std::to_string(session.socketHandle) +
             (given ? ": the telnet socket given" : ": the telnet socket DOOR32.SYS names");
    case door::Connection::kSerial:
      return session.lineDevice + (given ? ": the serial device given"
                                         : ": the serial device of the drop file's COM port");
  }
  // Reached only for a connection value none of the four cases names; the row is then empty.
  return {};
}

// What stands in the way of the line: a socket not open in this process, a
// device that is not there.
std::optional<std::string> LineProblem(const door::DoorSession& session) {
  // Only whether the descriptor is open in this process is tested.
  if (session.connection == door::Connection::kTelnetSocket &&
      !os::DescriptorIsOpen(session.socketHandle))
    return "descriptor " + std::to_string(session.socketHandle) +
           " is not open here: the telnet socket is open only when the BBS runs the door line";
  // A missing device is reported before an unwritable one, so a serial line adds at most one
  // problem.
  if (session.connection == door::Connection::kSerial) {
    const os::WriteAccess access = os::CheckWriteAccess(session.lineDevice);
    if (!access.exists) return "the serial device " + session.lineDevice + " does not exist";
    if (!access.writable)
      return "the serial device " + session.lineDevice + " cannot be opened by " +
             os::RunningUserName() + " (it belongs to " + access.owner +
             "; add the user to its group, e.g. dialout)";
  }
  return std::nullopt;
}

}  // namespace

int CheckDoorLine(door::Door& door, const session::CommandLine& commandLine, std::ostream& out) {
  std::vector<std::string> problems;
  auto& session = door.session;
  out << "nibblet --check: what a call would find (no call is started)\n";
  Row(out, "door directory", os::AbsoluteHostPath("."));
  Row(out, "runs as", os::RunningUserName());
  // The configuration row appears only when an argument was given.
  if (!commandLine.arguments.empty())
    Row(out, "configuration", os::AbsoluteHostPath(commandLine.arguments[0]));

  bool localLogon = false;
  bool lineChosen = false;
  std::optional<session::DropFile> drop;
  // The drop file is read only when the configuration was read and it was not a local logon, and
  // the connection is chosen only after the drop file. A failure at any level skips everything
  // below it.
  if (Step(door, problems, [&] { localLogon = session::ReadDoorConfig(door, commandLine); })) {
    if (localLogon) {
      Row(out, "logon", "local (/L): the name is asked at the console");
      // Set here so that the Sysop menu check below treats a local logon as a call at the console.
      session.connection = door::Connection::kLocal;
    } else if (Step(door, problems, [&] { drop = session::ReadDropFile(door); })) {
      const session::BbsType* type = session::FindBbsType(session.bbsType);
      Row(out, "drop file",
          os::HostPath(session.dropPath + std::string(type->files[0].name)) + " (" +
              std::string(type->word) + ")");
      Row(out, "caller", session.callerName);
      Row(out, "time left", std::to_string(session.timeLimit) + " minutes");
      Row(out, "ANSI", door.caller.Ansi() ? "yes" : "no");
      Row(out, "security level", std::to_string(session.securityLevel));
      if (Step(door, problems, [&] { session::ChooseConnection(door, commandLine.line, *drop); })) {
        lineChosen = true;
        Row(out, "line", LineText(session, commandLine));
        if (auto problem = LineProblem(session)) problems.push_back(*problem);
      }
    }
  }
  // The charset and trace rows are written whatever the steps above found.
  Row(out, "charset", commandLine.charset == caller::Charset::kUtf8 ? "utf8" : "cp437");
  if (!session.tracePath.empty())
    Row(out, "trace", session.tracePath + " (every byte to and from the caller; not opened here)");

  // The data row has three cases: not writable (also counted as a problem), writable with its
  // owner, or not made yet.
  const auto dataProblem = records::FindDataWriteProblem();
  Row(out, "data/",
      dataProblem ? "NOT writable by " + dataProblem->runner
      : os::DirExists(formats::kDataDirectory)
          ? "writable by " + os::RunningUserName() + " (owner " +
                os::CheckWriteAccess(formats::kDataDirectory).owner + ")"
          : "not made yet; the first call makes it (the door directory is writable)");
  if (dataProblem) problems.push_back(records::DataWriteProblemText(*dataProblem));

  // The statistics are read only when a call would get as far as choosing its line or logging on
  // locally. A missing file leaves the default record, and the row says a new one would be made.
  if (lineChosen || localLogon) {
    formats::StatsRecord stats;
    bool statsFound = false;
    if (Step(door, problems, [&] {
          std::array<std::uint8_t, formats::kStatsRecordSize> bytes{};
          statsFound =
              formats::ReadSingleRecord(formats::kStatsFile, bytes, formats::ShortFile::kDamaged);
          if (statsFound) stats = formats::StatsFromBytes(bytes);
        })) {
      const std::string secLevel = "SecLevel " + std::to_string(stats.sysopSecLevel) +
                                   (statsFound ? "" : " (a new data/Stats.Dat)");
      // As the call decides it: the sysop at the console always, a remote
      // caller by security level.
      const bool atConsole = session.connection == door::Connection::kLocal;
      // Only the connection decides the local case. Otherwise, for example, security level 100
      // against a stored 255 gives "not offered: security level 100 < SecLevel 255".
      if (atConsole)
        Row(out, "Sysop menu", "offered: a local call is the sysop's");
      else if (std::int32_t{session.securityLevel} >= stats.sysopSecLevel)
        Row(out, "Sysop menu",
            "offered: security level " + std::to_string(session.securityLevel) + " >= " + secLevel);
      else
        Row(out, "Sysop menu",
            "not offered: security level " + std::to_string(session.securityLevel) + " < " +
                secLevel);
    }
  }

  // The exit code is 0 when no step or check added a problem.
  if (problems.empty()) {
    out << "A call would start.\n";
    return 0;
  }
  // Problems are listed in the order they were met.
  for (const std::string& problem : problems) out << "problem: " << problem << '\n';
  out << "No call would start.\n";
  return 1;
}

}  // namespace call
