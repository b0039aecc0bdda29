#include "session/session_start.h"

#include <cstdint>
#include <iostream>
#include <utility>
#include <variant>

#include "caller/ansi_sequences.h"
#include "caller/caller_stage.h"
#include "door/console_output.h"
#include "console/cp437.h"
#include "os/files.h"
#include "lines/line_trace.h"
#include "lines/serial_line.h"
#include "lines/stdio_line.h"
#include "lines/telnet_line.h"
#include "sysop/key_wait.h"
#include "sysop/supervision.h"
#include "text/line_editing.h"
#include "text/text_file_reader.h"
#include "text/text_rules.h"

namespace session {
namespace {

constexpr int kLogonNameLength = 30;
// The speed a remote session shows when its drop file gives none.
constexpr std::int32_t kNominalBaudRate = 38400;
constexpr int kFirstSerialPort = 1;
constexpr int kLastSerialPort = 4;

const std::string kBullet(kMessageBullet);

// A name without the blanks at its ends: blanks alone are no name.
std::string WithoutBlanksAtEnds(std::string_view name) {
  const auto first = name.find_first_not_of(' ');
  if (first == std::string_view::npos) return {};
  return std::string(name.substr(first, name.find_last_not_of(' ') - first + 1));
}

void LocalLine(door::Door& door, std::string_view text) {
  door::LocalWrite(door, text);
  door::LocalWrite(door, "\r\n");
}

// One local key, waiting for it through the clock; hot keys act as anywhere.
std::uint8_t NextLocalKey(door::Door& door) {
  sysop::Flush(door);
  sysop::WaitRequest request;
  request.wanted = [&door] { return sysop::KeyWaiting(door); };
  request.sysopKeys = true;
  request.callerBytes = false;
  request.flushEachTurn = true;
  sysop::SupervisedWait(door, request);
  return sysop::TakeKey(door)->key.character;
}

// One character that is three bytes in UTF-8 (U+2820, a braille dot, one
// column wide wherever UTF-8 is read): a UTF-8 terminal moves its cursor one
// column for it, a CP437 terminal (or a BBS that turns CP437 into UTF-8 for
// its caller) three. Its bytes lie outside both the control codes and the C1
// controls, so a terminal of any other charset moves three columns too.
constexpr std::string_view kCharsetProbeGlyph = "\xE2\xA0\xA0";
constexpr int kUtf8ProbeColumn = 2;

}  // namespace

void AskCallerTerminal(door::Door& door, bool charsetGiven) {
  auto& session = door.session;
  session.charsetChoice = charsetGiven ? door::CharsetChoice::kGiven : door::CharsetChoice::kDefault;
  if (!door.Remote() || !door.caller.Ansi()) return;
  // From the first column of the row the cursor is on, so that the column of
  // the answer tells the glyph's width.
  std::string question = "\r";
  if (!charsetGiven) question += kCharsetProbeGlyph;
  question += caller::kAnsiPositionRequest;
  // Only the question leaves now: the first picture waits until the door
  // has drawn its first screen, in the charset found here.
  const caller::OutputMode mode = door.caller.CurrentOutputMode();
  door.caller.SetOutputMode(caller::OutputMode::kLiteral);
  door.caller.SendToTerminal(question);
  // A caller already gone is noticed where the call first waits, after the
  // door's own checks of its directory.
  const auto answer = sysop::WaitForCursorReport(door, sysop::AnswerWaitMs(door), false);
  if (!charsetGiven)
    door.caller.SendToTerminal("\r   \r");  // the glyph's trace, whatever its width
  door.caller.SetOutputMode(mode);
  session.terminalAnswers = answer.has_value();
  if (charsetGiven || !answer) return;
  door.caller.UseCharset(answer->column == kUtf8ProbeColumn ? caller::Charset::kUtf8 : caller::Charset::kCp437);
  session.charsetChoice = door::CharsetChoice::kAsked;
}

std::string PlainMessage(std::string_view message) {
  if (message.starts_with(kBullet + " ")) message.remove_prefix(kBullet.size() + 1);
  std::string plain(message);
  for (char& c : plain)
    if (static_cast<unsigned char>(c) >= 0x80) c = '?';
  return plain;
}

void StartUpFailure(door::Door& door, std::string_view message, std::string_view plain) {
  door.lastMessage = message;
  // A BBS that runs the door on a pseudo-terminal shows standard error to
  // the caller, whose terminal may not read UTF-8; and the path must be the
  // one on disk, not the DOS-style one of the screen.
  door.startUpProblem = plain.empty() ? PlainMessage(message) : std::string(plain);
  door::LocalWrite(door, "\a\a");
  LocalLine(door, message);
  // Without a terminal the message goes to standard error at once, for the
  // BBS's log; with one, main repeats it there once the terminal is given back.
  if (!door.console.Interactive()) std::cerr << "nibblet: " << door.startUpProblem << std::endl;
  door.summary.end = door::CallEnd::kStartUpFailed;
  door::EndProgram(0);
}

bool ReadDoorConfig(door::Door& door, const CommandLine& commandLine) {
  const auto& args = commandLine.arguments;
  if (args.empty())
    StartUpFailure(door, kBullet + " ERROR: Config file name not specified on command line!");
  const std::string& name = args[0];
  int error = 0;
  const auto contents = os::ReadWholeFile(name, error);
  if (!contents) StartUpFailure(door, kBullet + " ERROR: Unable to open file '" + name + "'!");
  auto& session = door.session;
  text::TextFileReader file(*contents);
  const std::string bbsType = file.ReadText();
  const std::string dropPath = file.ReadText();
  file.SkipLine();
  file.SkipLine();
  if (!file.ReadNumber(session.lockedRate))
    StartUpFailure(door, kBullet + " Error in configuration file '" + name + "'!");
  session.bbsType = bbsType;
  // Lines after the five of the configuration name extras: the score pages
  // and the trace.
  while (!file.AtEnd()) {
    const std::string extra = WithoutBlanksAtEnds(file.ReadText());
    const std::string word = text::UpperAscii(extra.substr(0, extra.find_first_of(" \t")));
    if (word == kScorePagesWord && extra.size() == word.size()) {
      session.writeScorePages = true;
    } else if (word == kTraceWord) {
      session.tracePath = WithoutBlanksAtEnds(extra.substr(word.size()));
      if (session.tracePath.empty())
        StartUpFailure(door, kBullet + " Error in configuration file '" + name +
                                 "': TRACE needs the name of the trace file!");
    }
  }
  if (!commandLine.trace.empty()) session.tracePath = commandLine.trace;
  const bool localLogon = args.size() > 1 && text::UpperAscii(args[1]) == "/L";
  // A local logon leaves the drop path as it was.
  if (!localLogon) session.dropPath = dropPath;
  return localLogon;
}

void StartTrace(door::Door& door) {
  const std::string& path = door.session.tracePath;
  std::string problem;
  auto trace = lines::LineTrace::Open(path, door.clock, problem);
  if (!trace)
    StartUpFailure(door,
                   kBullet + " ERROR: Unable to open the trace file '" + path + "': " + problem + "!");
  door.caller.TraceTo(std::move(trace));
}

void LocalLogon(door::Door& door) {
  LocalLine(door, kBullet + " Local Logon");
  if (!door.console.Interactive())
    StartUpFailure(door, kBullet + " ERROR: A local logon needs the local console's keyboard!");
  // A name of blanks alone would make a player nobody can tell apart, and a
  // blank row in the high scores: the question is asked again.
  do {
    door::LocalWrite(door, kBullet + " Please enter your name: ");
    door.session.callerName = WithoutBlanksAtEnds(text::EditLine(
        kLogonNameLength, true, [&] { return NextLocalKey(door); },
        [&](std::string_view echo) { door::LocalWrite(door, echo); }));
    door::LocalWrite(door, "\r\n");
  } while (door.session.callerName.empty());
}

// A session is remote when the drop file gives a speed (or,
// for DOOR32.SYS, a serial or telnet connection), or when --line names
// standard I/O or a socket. A local session needs the local console.
void ChooseConnection(door::Door& door, const LineRequest& line, const DropFile& drop) {
  auto& session = door.session;
  const bool door32 = drop.commType.has_value();
  const bool remoteByDropFile = door32 ? *drop.commType != 0 : drop.baudRate != 0;
  if (line.kind == LineKind::kStdio) {
    session.connection = door::Connection::kStdio;
  } else if (line.kind == LineKind::kSocket) {
    session.connection = door::Connection::kTelnetSocket;
    session.socketHandle = line.socketFd;
  } else if (remoteByDropFile && line.kind == LineKind::kDevice) {
    session.connection = door::Connection::kSerial;
    session.lineDevice = line.device;
  } else if (door32 && *drop.commType == 2) {
    if (drop.commHandle < 0)
      StartUpFailure(door, kBullet + " ERROR: DOOR32.SYS gives no telnet socket (handle " +
                               std::to_string(drop.commHandle) + "); use --line!");
    session.connection = door::Connection::kTelnetSocket;
    session.socketHandle = drop.commHandle;
  } else if (remoteByDropFile) {
    if (door32 || session.comPort < kFirstSerialPort || session.comPort > kLastSerialPort)
      StartUpFailure(
          door,
          kBullet + " ERROR: The drop file gives no port COM1-COM4 for its caller; use --line!");
    session.connection = door::Connection::kSerial;
    session.lineDevice = lines::SerialDeviceOfPort(session.comPort);
  } else {
    // A local call needs the console: without one nobody could see the door
    // or answer it, and the node would sit idle until the inactivity limit.
    // Under a BBS this means the caller is on a line nobody named.
    if (!door.console.Interactive())
      StartUpFailure(
          door,
          kBullet +
              " ERROR: The drop file gives a local call but there is no console; use --line!");
    session.connection = door::Connection::kLocal;
    session.baudRate = 0;
    return;
  }
  if (session.baudRate == 0) session.baudRate = kNominalBaudRate;
}

DropFile ReadDropFile(door::Door& door) {
  auto& session = door.session;
  // A Linux path may already end in its own separator.
  if (session.dropPath.empty() ||
      (session.dropPath.back() != '\\' && session.dropPath.back() != '/'))
    session.dropPath += '\\';
  session.bbsType = text::UpperAscii(session.bbsType);
  const BbsType* type = FindBbsType(session.bbsType);
  if (!type)
    StartUpFailure(
        door, kBullet + " Error in configuration--invalid BBS type '" + session.bbsType + "'!");
  auto loaded = LoadDropFile(*type, session.dropPath);
  if (const auto* problem = std::get_if<DropFileProblem>(&loaded))
    StartUpFailure(door, problem->message, problem->plain);
  const DropFile drop = std::get<DropFile>(std::move(loaded));
  // Every caller without a name would share one player record.
  if (WithoutBlanksAtEnds(drop.callerName).empty())
    StartUpFailure(door, kBullet + " ERROR: The drop file gives no caller name!");
  session.callerName = drop.callerName;
  door.caller.SetAnsi(drop.ansiEnabled);
  session.securityLevel = drop.securityLevel;
  session.baudRate = drop.baudRate;
  session.timeLimit = drop.timeLimit;
  session.comPort = drop.comPort;
  if (session.lockedRate != 0)
    LocalLine(door, kBullet + " Serial port locked at: " + std::to_string(session.lockedRate));
  return drop;
}

std::unique_ptr<lines::CallerLine> OpenCallerLine(door::Door& door) {
  const auto& session = door.session;
  std::string problem;
  switch (session.connection) {
    case door::Connection::kLocal:
      return nullptr;
    case door::Connection::kStdio:
      return lines::OpenStdioLine(door.clock);
    case door::Connection::kTelnetSocket: {
      auto line = lines::OpenTelnetLine(door.clock, session.socketHandle, problem);
      if (!line)
        StartUpFailure(
            door, kBullet + " ERROR: Unable to use the caller's telnet socket: " + problem + "!");
      return line;
    }
    case door::Connection::kSerial:
      break;
  }
  // The serial device: --line's, or the one of the drop file's COM port.
  const std::string& device = session.lineDevice;
  const std::int32_t rate = session.lockedRate != 0 ? session.lockedRate : session.baudRate;
  auto line = lines::OpenSerialLine(door.clock, device, rate, problem);
  if (!line)
    StartUpFailure(door, kBullet + " ERROR: Unable to open serial port " + device + " (" + problem +
                             "); a BBS that runs doors on standard I/O wants --line stdio!");
  return line;
}

void DoorStartUp(door::Door& door, const CommandLine& commandLine, const LineOpener& openLine) {
  door.caller.UseCharset(commandLine.charset);
  door.caller.SetOutputForAnsi(commandLine.output);
  std::optional<DropFile> drop;
  if (ReadDoorConfig(door, commandLine))
    LocalLogon(door);
  else
    drop = ReadDropFile(door);

  auto& session = door.session;
  if (commandLine.arguments.size() > 1) {
    const std::int32_t irq = text::ParseWholeNumber(commandLine.arguments[1]).value_or(0);
    // The operating system drives the serial port, so the interrupt goes
    // unused; a batch file that names one outside the PC's range is still
    // told so.
    if (irq < 0 || irq > 15) StartUpFailure(door, kBullet + " ERROR: Invalid Nonstandard IRQ!");
  }
  if (drop) ChooseConnection(door, commandLine.line, *drop);
  if (!session.tracePath.empty()) StartTrace(door);
  if (session.connection != door::Connection::kLocal && openLine) door.caller.Attach(openLine(door));
  AskCallerTerminal(door, commandLine.charsetGiven);

  session.startMs = door.clock.MonotonicMs();

  door.output.textAttribute = console::kLightGrey;
  console::SetWindow(door.screen, 1, console::kScreenRows);
  console::ClearWindow(door.screen, console::kLightGrey);
  console::SetWindow(door.screen, 1, 23);
  sysop::DrawStatusLine(door, true);
}

}  // namespace session
