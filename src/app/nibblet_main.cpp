// nibblet: the door game. The BBS starts it for one caller with the door
// configuration file on its command line (or "/L" for a local logon).
#include <cctype>
#include <clocale>
#include <iostream>
#include <string>
#include <vector>

#include "build_date.h"
#include "call/call_flow.h"
#include "call/door_check.h"
#include "caller/caller_stage.h"
#include "os/child_program.h"
#include "console/cp437.h"
#include "os/program_end.h"
#include "os/signals.h"
#include "records/call_log.h"
#include "session/command_line.h"
#include "session/session_start.h"
#include "sysop/supervision.h"
#include "version.h"

int main(int argc, char** argv) {
  std::setlocale(LC_ALL, "");
  const session::CommandLine commandLine =
      session::ParseCommandLine(std::vector<std::string>(argv + 1, argv + argc));
  if (!commandLine.error.empty()) {
    std::cerr << "nibblet: " << commandLine.error << "\n" << session::UsageText("nibblet");
    return 2;
  }
  if (commandLine.help) {
    std::cout << session::UsageText("nibblet");
    return 0;
  }
  if (commandLine.version) {
    std::cout << NIBBLET_TITLE " (built " NIBBLET_BUILD_DATE ")\n";
    return 0;
  }

  os::InstallSignalHandlers();
  os::SystemClock clock;
  if (commandLine.check) {
    // Neither the console nor the caller's line is touched.
    const auto headless = console::MakeHeadlessConsole();
    door::Door door(clock, *headless);
    return call::CheckDoorLine(door, commandLine, std::cout);
  }
  const bool callerOnStdio = commandLine.line.kind == session::LineKind::kStdio;
  std::string consoleProblem;
  auto console = console::OpenLocalConsole(!callerOnStdio, consoleProblem);
  // A terminal too small for the door is a start-up failure like the others:
  // told on standard error, logged, exit code 0. The door runs headless for
  // that much.
  if (!console) console = console::MakeHeadlessConsole();
  door::Door door(clock, *console);
  door.programRunner = os::MakeChildProgramRunner();

  call::Call call;
  const auto outcome = os::RunUntilEnd([&] {
    if (!consoleProblem.empty()) {
      consoleProblem[0] =
          static_cast<char>(std::toupper(static_cast<unsigned char>(consoleProblem[0])));
      session::StartUpFailure(door,
                           std::string(session::kMessageBullet) + " ERROR: " + consoleProblem + "!");
    }
    session::DoorStartUp(door, commandLine, session::OpenCallerLine);
    call::ProgramEntry(door, call);
  });
  // The exit handler runs once, whatever ended the program.
  os::RunUntilEnd([&] {
    if (!outcome.fatalMessage.empty()) sysop::ShowFatalError(door, outcome.fatalMessage);
    sysop::DoorExit(door);
  });
  console->Shutdown();
  for (const std::string& note : call::SysopNotes(call)) std::cerr << "nibblet: " << note << '\n';
  // The terminal given back no longer shows what the door said last, so it
  // is repeated where it stays readable. Without a terminal a start-up
  // failure went to standard error at once and the rest belongs to the BBS.
  if (!outcome.fatalMessage.empty())
    std::cerr << "nibblet: " << outcome.fatalMessage << '\n';
  else if (console->Interactive() && door.summary.end == door::CallEnd::kStartUpFailed)
    std::cerr << "nibblet: " << door.startUpProblem << '\n';
  else if (console->Interactive() && !door.lastMessage.empty())
    std::cerr << console::Utf8FromCp437(door.lastMessage) << '\n';
  // Once, with the reason, whatever the line: a log that cannot be written
  // would otherwise be noticed only when the sysop needs it. The call is
  // over by now, as with a start-up failure's message.
  const std::string logProblem = records::AppendCallLog(door, commandLine.line, outcome);
  if (!logProblem.empty()) std::cerr << "nibblet: " << logProblem << '\n';
  return outcome.exitCode;
}
