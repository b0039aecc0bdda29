// The door layer's state for one run: the session record, the console state,
// the supervision state, and the platform seams (clock, local console, caller
// line). One instance, owned by main (or by a test); every door operation
// takes it.
#pragma once

#include <cstdint>
#include <memory>
#include <span>
#include <string>

#include "platform/caller_line.h"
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
  std::int16_t startHour = 0;
  std::int16_t startMinute = 0;
  std::int16_t startSecond = 0;
  Connection connection = Connection::kLocal;
  int socketHandle = -1;  // the caller's telnet socket (DOOR32.SYS or --line socket:FD)
  std::string lineDevice;  // the serial device of a serial connection
};

struct ConsoleState {
  std::uint8_t textAttribute = 7;
  std::string escapeSoFar;  // the local interpreter's state is its length
  std::int16_t savedRow = 1;
  std::int16_t savedColumn = 1;
  std::int16_t multitasker = 0;
};

struct SupervisionState {
  bool helpShown = false;
  bool inChat = false;
  bool cursorHidden = false;
};

// A special local key (0 and its scan code) that stands for an ordinary key
// while a table of them is set in the door, as the game does for the arrows.
struct LocalKeyAlias {
  std::uint8_t scanCode;
  std::uint8_t key;
};

struct Door {
  Door(platform::Clock& clock, platform::LocalConsole& console) : clock(clock), console(console) {}

  platform::Clock& clock;
  platform::LocalConsole& console;
  std::unique_ptr<platform::CallerLine> line;  // none in a local session
  platform::ScreenCells screen;

  DoorSession session;
  ConsoleState output;
  SupervisionState supervision;
  bool exitDone = false;
  // What the door said last before it ends (a start-up failure, the reason
  // the call ends, the farewell), in CP437. The terminal, once given back,
  // no longer shows it, so main repeats it on standard error.
  std::string lastMessage;
  // Consulted by ReadLocalKey before the hot keys; empty everywhere but where
  // a caller of ReadLocalKey sets it for the keys it reads.
  std::span<const LocalKeyAlias> localKeyAliases;

  // A remote caller receives the output and sends keys.
  bool Remote() const { return session.connection != Connection::kLocal && line != nullptr; }
};

// Hands the collected output to the caller's line and the local console;
// called whenever the program is about to wait.
void Flush(Door& door);
// Waits `ms` milliseconds through the clock after flushing.
void Delay(Door& door, int ms);
// Ends the program (through ProgramEnd) when a termination signal arrived.
void CheckTermination(Door& door);
// Ends the program with `exitCode`; DoorExit runs in main.
[[noreturn]] void EndProgram(int exitCode);

}  // namespace door
