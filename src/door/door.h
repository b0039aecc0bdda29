// The door layer's state for one run: the session record, the console state,
// the supervision state, and the platform seams (clock, local console, caller
// line). One instance, owned by main (or by a test); every door operation
// takes it.
#pragma once

#include <cstdint>
#include <memory>
#include <span>
#include <string>

#include "door/caller_screen.h"
#include "door/caller_stage.h"
#include "door/command_line.h"
#include "platform/caller_line.h"
#include "platform/child_program.h"
#include "platform/clock.h"
#include "platform/local_console.h"
#include "platform/screen_cells.h"

namespace door {

// How the caller reaches the door. Chosen at start-up from the drop file and
// the command line; a local session has no caller line.
enum class Connection { kLocal, kSerial, kStdio, kTelnetSocket };

struct DoorSession {
  std::string callerName;
  std::string programTitle;
  bool ansiEnabled = true;
  std::int16_t securityLevel = 0;
  std::int32_t baudRate = 0;  // 0: a local session
  std::int16_t timeLimit = 60;
  std::int32_t lockedRate = 0;
  std::string dropPath;
  std::string bbsType;
  std::int16_t comPort = 0;
  std::int16_t irqNumber = 0;
  // The never-jumping clock's reading at the start of the call. The minutes
  // used count from it, so a clock set back or forward during the call (a
  // change of summer time, a sysop's correction) neither ends the call nor
  // gives time away.
  std::int64_t startMs = 0;
  Connection connection = Connection::kLocal;
  int socketHandle = -1;   // the caller's telnet socket (DOOR32.SYS or --line socket:FD)
  std::string lineDevice;  // the serial device of a serial connection
};

struct ConsoleState {
  std::uint8_t textAttribute = 7;
  std::string escapeSoFar;  // the local interpreter's state is its length
  std::int16_t savedRow = 1;
  std::int16_t savedColumn = 1;
};

struct SupervisionState {
  bool helpShown = false;
  bool inChat = false;
};

// How a call ended, for the call log. The place that ends the call notes it
// just before the end; kUnnoted stays when nothing did.
enum class CallEnd {
  kUnnoted,
  kLeft,           // the caller left through the menus
  kNoAnsi,         // a caller without ANSI declined to go on
  kCarrierLost,    // the caller hung up: the line closed, or SIGHUP
  kTimeUsedUp,     // the caller's minutes ran out
  kInactivity,     // three minutes without a key
  kSysopQuit,      // the sysop's quit key
  kSignal,         // SIGTERM or SIGINT, or SIGHUP in a local session
  kStartUpFailed,  // the door could not start the call
};

// What the call log says of a call besides the session: how it ended and
// the games the caller played in it.
struct CallSummary {
  CallEnd end = CallEnd::kUnnoted;
  std::int32_t gamesPlayed = 0;
  std::int32_t bestScore = 0;
};

// A special local key (0 and its scan code) that stands for an ordinary key
// while a table of them is set in the door, as the game does for the arrows.
struct LocalKeyAlias {
  std::uint8_t scanCode;
  std::uint8_t key;
};

struct Door {
  Door(platform::Clock& doorClock, platform::LocalConsole& localConsole)
      : clock(doorClock), console(localConsole) {}

  platform::Clock& clock;
  platform::LocalConsole& console;
  // Starts the sysop's command shell; none where the shell cannot be started.
  std::unique_ptr<platform::ChildProgramRunner> programRunner;
  // The caller's line, none in a local session. Only the caller stage
  // (door/caller_stage.h) touches it.
  std::unique_ptr<platform::CallerLine> line;
  CallerStage caller;
  platform::ScreenCells screen;

  DoorSession session;
  ConsoleState output;
  SupervisionState supervision;
  bool exitDone = false;
  CallSummary summary;
  // An ANSI caller in lean output is sent only what changed on the screen;
  // callerScreen is the model of that caller's terminal.
  OutputMode outputMode = OutputMode::kLiteral;
  CallerScreen callerScreen;
  // What the door said last before it ends (a start-up failure, the reason
  // the call ends, the farewell), in CP437. The terminal, once given back,
  // no longer shows it, so main repeats it on standard error.
  std::string lastMessage;
  // Why the door could not start the call (CallEnd::kStartUpFailed), in
  // plain ASCII with paths as they are on disk: for standard error, which a
  // BBS may show its caller, and for the call log.
  std::string startUpProblem;
  // Consulted by ReadLocalKey before the hot keys; empty everywhere but where
  // a caller of ReadLocalKey sets it for the keys it reads.
  std::span<const LocalKeyAlias> localKeyAliases;

  // A remote caller receives the output and sends keys.
  bool Remote() const { return session.connection != Connection::kLocal && line != nullptr; }
  // The sysop has a screen and keyboard of their own: not a headless door,
  // and not one whose terminal is the caller's line. Chat and the shell need it.
  bool SysopConsolePresent() const {
    return console.Interactive() && session.connection != Connection::kStdio;
  }
};

// Hands the collected output to the caller's line and the local console;
// called whenever the program is about to wait.
void Flush(Door& door);
// Waits `ms` milliseconds through the clock after flushing; a hang-up or a
// termination signal meanwhile ends the call at once.
void Delay(Door& door, int ms);
// Ends the program (through ProgramEnd) when a termination signal arrived.
void CheckTermination(Door& door);
// Ends the program with `exitCode`; DoorExit runs in main.
[[noreturn]] void EndProgram(int exitCode);

}  // namespace door
