#include "records/call_log.h"

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <optional>

#include "console/cp437.h"
#include "os/file_lock.h"
#include "os/files.h"
#include "formats/data_files.h"

namespace records {
namespace {

// Control characters would break the line or the sysop's terminal.
bool IsControl(char c) {
  const auto byte = static_cast<unsigned char>(c);
  return byte < 0x20 || byte == 0x7F;
}

std::string Quoted(std::string_view utf8) {
  std::string out = "\"";
  for (const char c : utf8) {
    if (c == '"' || c == '\\') out += '\\';
    out += IsControl(c) ? '?' : c;
  }
  out += '"';
  return out;
}

// A word without quotes: spaces become '?' as well, so the field stays one word.
std::string Word(std::string_view text) {
  std::string out(text);
  for (char& c : out)
    if (IsControl(c) || c == ' ') c = '?';
  return out;
}


std::string Problem(std::string_view what, int error) {
  return std::string(what) + " '" + os::HostPath(kCallLogFile) + "': " + std::strerror(error);
}

// The charset the caller was sent, and how it was settled: utf8(asked).
std::string CharsetText(const door::Door& door) {
  std::string text = door.caller.CurrentCharset() == caller::Charset::kUtf8 ? "utf8" : "cp437";
  switch (door.session.charsetChoice) {
    case door::CharsetChoice::kGiven:
      return text + "(given)";
    case door::CharsetChoice::kAsked:
      return text + "(asked)";
    case door::CharsetChoice::kDefault:
      break;
  }
  return text + "(default)";
}

}  // namespace

std::string LogTimestamp(const os::CivilTime& t) {
  char text[32];
  std::snprintf(text, sizeof text, "%04d-%02d-%02d %02d:%02d:%02d", t.year, t.month, t.day, t.hour,
                t.minute, t.second);
  return text;
}

std::string_view CallEndWord(door::CallEnd end, const os::RunOutcome& outcome) {
  if (!outcome.fatalMessage.empty()) return "error";
  switch (end) {
    case door::CallEnd::kLeft:
      return "left";
    case door::CallEnd::kNoAnsi:
      return "no-ansi";
    case door::CallEnd::kCarrierLost:
      return "hung-up";
    case door::CallEnd::kTimeUsedUp:
      return "time-up";
    case door::CallEnd::kInactivity:
      return "inactive";
    case door::CallEnd::kSysopQuit:
      return "sysop-quit";
    case door::CallEnd::kSignal:
      return "signal";
    case door::CallEnd::kStartUpFailed:
      return "start-failed";
    case door::CallEnd::kAlreadyPlaying:
      return "already-playing";
    case door::CallEnd::kUnnoted:
      break;
  }
  return "ended";
}

std::string CallLineText(const door::DoorSession& session, const session::LineRequest& requested) {
  switch (session.connection) {
    case door::Connection::kStdio:
      return "stdio";
    case door::Connection::kTelnetSocket:
      return "socket:" + std::to_string(session.socketHandle);
    case door::Connection::kSerial:
      return session.lineDevice.empty() ? "serial" : session.lineDevice;
    case door::Connection::kLocal:
      break;
  }
  switch (requested.kind) {
    case session::LineKind::kStdio:
      return "stdio";
    case session::LineKind::kSocket:
      return "socket:" + std::to_string(requested.socketFd);
    case session::LineKind::kDevice:
      return requested.device;
    case session::LineKind::kFromDropFile:
      break;
  }
  return "local";
}

std::string CallLogLine(const door::Door& door, const session::LineRequest& requested,
                        const os::RunOutcome& outcome, const os::CivilTime& when) {
  std::string line = LogTimestamp(when);
  line += " line=" + Word(CallLineText(door.session, requested));
  // Control bytes go before the code-page conversion, which would turn them
  // into glyphs and hide what the drop file really held.
  std::string name = door.session.callerName;
  for (char& c : name)
    if (IsControl(c)) c = '?';
  line += " caller=" + Quoted(console::Utf8FromCp437(name));
  line += " charset=" + CharsetText(door);
  line += " end=" + std::string(CallEndWord(door.summary.end, outcome));
  line += " exit=" + std::to_string(outcome.exitCode);
  line += " games=" + std::to_string(door.summary.gamesPlayed);
  line += " best=" + std::to_string(door.summary.bestScore);
  if (!outcome.fatalMessage.empty())
    line += " error=" + Quoted(outcome.fatalMessage);
  else if (door.summary.end == door::CallEnd::kStartUpFailed && !door.startUpProblem.empty())
    line += " error=" + Quoted(door.startUpProblem);
  line += '\n';
  return line;
}

std::string AppendLogLine(door::Door& door, const std::string& line) {
  // The lock is taken on the log itself. Another node holds it only while it
  // writes one line, so waiting long means something is wrong: then this
  // line is given up rather than the node held.
  int error = 0;
  std::optional<os::FileLock> lock;
  for (int waited = 0;; waited += kCallLogLockRetryMs) {
    lock = os::FileLock::TryAcquire(kCallLogFile, error);
    if (lock || error != 0) break;  // taken, or the lock file itself fails
    if (waited >= kCallLogLockWaitMs) break;
    door.clock.Sleep(kCallLogLockRetryMs);
  }
  if (!lock) return Problem("cannot lock the call log", error != 0 ? error : EWOULDBLOCK);
  error = os::AppendToFile(kCallLogFile, line);
  if (error != 0) return Problem("cannot write the call log", error);
  return {};
}


std::string AppendCallLog(door::Door& door, const session::LineRequest& requested,
                          const os::RunOutcome& outcome) {
  // A door that never reached its data directory (a start-up failure before
  // the call began, or a data directory that is not one) has nowhere to log.
  if (!os::DirExists(formats::kDataDirectory)) return {};
  return AppendLogLine(door, CallLogLine(door, requested, outcome, door.clock.Now()));
}

std::string SysopActionLine(std::string_view action, std::string_view detail,
                            const os::CivilTime& when) {
  std::string line = LogTimestamp(when) + " sysop=nibblet-admin action=" + Word(action);
  if (!detail.empty()) line += " detail=" + Quoted(detail);
  return line + '\n';
}

std::string AppendSysopAction(door::Door& door, std::string_view action, std::string_view detail) {
  if (!os::DirExists(formats::kDataDirectory)) return {};
  return AppendLogLine(door, SysopActionLine(action, detail, door.clock.Now()));
}

}  // namespace records
