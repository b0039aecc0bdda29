// The door layer's state for one run: the session record, the console state,
// the supervision state, and the platform seams (clock, local console, caller
// line). One instance, owned by main (or by a test); every door operation
// takes it.
#pragma once

#include <cstdint>
#include <deque>
#include <memory>
#include <span>
#include <string>

#include "caller/caller_stage.h"
#include "os/child_program.h"
#include "os/clock.h"
#include "console/local_console.h"
#include "console/screen_cells.h"

namespace door {

// How the caller reaches the door. Chosen at start-up from the drop file and
// the command line; a local session has no caller line.
enum class Connection { kLocal, kSerial, kStdio, kTelnetSocket };

// How the caller's charset was settled, for the call log: the BBS standard
// CP437 by default (a local session, a caller without ANSI, a terminal that
// did not answer), --charset, or the caller's terminal asked at the start.
enum class CharsetChoice { kDefault, kGiven, kAsked };

struct DoorSession {
  std::string callerName;
  std::string programTitle;
  std::int16_t securityLevel = 0;
  std::int32_t baudRate = 0;  // 0: a local session
  std::int16_t timeLimit = 60;
  std::int32_t lockedRate = 0;
  std::string dropPath;
  std::string bbsType;
  std::int16_t comPort = 0;
  // The never-jumping clock's reading at the start of the call. The minutes
  // used count from it, so a clock set back or forward during the call (a
  // change of summer time, a sysop's correction) neither ends the call nor
  // gives time away.
  std::int64_t startMs = 0;
  Connection connection = Connection::kLocal;
  int socketHandle = -1;   // the caller's telnet socket (DOOR32.SYS or --line socket:FD)
  std::string lineDevice;  // the serial device of a serial connection
  // The sysop's trace of the caller's line (--trace or a TRACE line of the
  // configuration file): the file, or empty for none.
  std::string tracePath;
  CharsetChoice charsetChoice = CharsetChoice::kDefault;
  // The caller's terminal answered the cursor-position request at the start.
  bool terminalAnswers = false;
  // The configuration asks for the score pages (nibblet.html, nibblet.json)
  // beside the bulletin at the end of the call.
  bool writeScorePages = false;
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
  // The sysop's hot keys acted on so far: a key wait begins afresh after
  // one, and the game counts one as a key.
  int hotKeysActed = 0;
};

// Where a key came from: the sysop's keyboard or the caller's terminal.
enum class KeySource { kConsole, kCaller };

// A key of the door's one queue of keys, with where it came from.
struct DoorKey {
  console::PcKey key;
  KeySource from;
};

// How a call ended, for the call log. The place that ends the call notes it
// just before the end; kUnnoted stays when nothing did.
enum class CallEnd {
  kUnnoted,
  kLeft,            // the caller left through the menus
  kNoAnsi,          // a caller without ANSI declined to go on
  kCarrierLost,     // the caller hung up: the line closed, or SIGHUP
  kTimeUsedUp,      // the caller's minutes ran out
  kInactivity,      // three minutes without a key
  kSysopQuit,       // the sysop's quit key
  kSignal,          // SIGTERM or SIGINT, or SIGHUP in a local session
  kStartUpFailed,   // the door could not start the call
  kAlreadyPlaying,  // the caller is playing on another node at the same time
};

// What the call log says of a call besides the session: how it ended and
// the games the caller played in it.
struct CallSummary {
  CallEnd end = CallEnd::kUnnoted;
  std::int32_t gamesPlayed = 0;
  std::int32_t bestScore = 0;
};

struct Door {
  Door(os::Clock& doorClock, console::LocalConsole& localConsole)
      : clock(doorClock), console(localConsole), caller(doorClock, screen, output.textAttribute) {}

  os::Clock& clock;
  console::LocalConsole& console;
  // Starts the sysop's command shell; none where the shell cannot be started.
  std::unique_ptr<os::ChildProgramRunner> programRunner;
  console::ScreenCells screen;

  DoorSession session;
  ConsoleState output;
  // The one owner of the caller's line (none in a local session), of the
  // model of the caller's terminal, the charset and the output mode.
  caller::CallerStage caller;
  SupervisionState supervision;
  // The keys from both sides taken and not yet read, in the order they were
  // taken (sysop/key_wait fills it, the hot keys left out).
  std::deque<DoorKey> keys;
  bool exitDone = false;
  CallSummary summary;
  // What the door said last before it ends (a start-up failure, the reason
  // the call ends, the farewell), in CP437. The terminal, once given back,
  // no longer shows it, so main repeats it on standard error.
  std::string lastMessage;
  // Why the door could not start the call (CallEnd::kStartUpFailed), in
  // plain ASCII with paths as they are on disk: for standard error, which a
  // BBS may show its caller, and for the call log.
  std::string startUpProblem;

  // A remote caller receives the output and sends keys.
  bool Remote() const { return session.connection != Connection::kLocal && caller.HasLine(); }
  // The sysop has a screen and keyboard of their own: not a headless door,
  // and not one whose terminal is the caller's line. Chat and the shell need it.
  bool SysopConsolePresent() const {
    return console.Interactive() && session.connection != Connection::kStdio;
  }
};

// Ends the program with `exitCode`; DoorExit runs in main.
[[noreturn]] void EndProgram(int exitCode);

}  // namespace door
