#include "sysop/key_wait.h"

#include <algorithm>
#include <array>

#include "caller/caller_stage.h"
#include "door/console_output.h"
#include "os/program_end.h"
#include "sysop/chat_mode.h"
#include "sysop/supervision.h"
#include "sysop/sysop_shell.h"

namespace door {
namespace {

// The status line is refreshed, and an idle mark counted, once more than a
// minute of whole seconds has passed without a key: at 61 seconds.
constexpr std::int64_t kIdleMarkMs = 61 * 1000;
constexpr std::int64_t kMinuteMs = 60 * 1000;
constexpr int kIdleIntervalsAllowed = 3;

// Time between keys is measured on the clock that never jumps.
std::int64_t NowMs(Door& door) {
  return door.clock.MonotonicMs();
}

void TakeFiveMinutes(Door& door) {
  door.session.timeLimit = static_cast<std::int16_t>(door.session.timeLimit - 5);
  DrawStatusLine(door, false);
}

void GiveFiveMinutes(Door& door) {
  door.session.timeLimit = static_cast<std::int16_t>(door.session.timeLimit + 5);
  DrawStatusLine(door, false);
}

void QuitDoor(Door& door) {
  door.summary.end = CallEnd::kSysopQuit;
  EndProgram(0);
}

void ToggleHelp(Door& door) {
  door.supervision.helpShown = !door.supervision.helpShown;
  DrawStatusLine(door, true);
}

struct HotKey {
  std::uint8_t scanCode;
  void (*act)(Door&);
};

// F10 inside a chat does nothing (ChatMode sees the chat running); Alt-D
// works inside a chat too.
constexpr std::array<HotKey, 6> kHotKeys = {{
    {console::scan::kAltD, RunSysopShell},
    {console::scan::kF6, TakeFiveMinutes},
    {console::scan::kF7, GiveFiveMinutes},
    {console::scan::kF9, QuitDoor},
    {console::scan::kF10, ChatMode},
    {console::scan::kHome, ToggleHelp},
}};

// Ctrl-C at the console: the console's terminal is raw, so it arrives as a
// key rather than a signal, and a sysop who presses it means to stop the
// door. It does what the quit key does.
constexpr int kCtrlC = 3;

// How long the idle loop may sleep before something is due: the next
// inactivity mark or the next change of the minutes used.
int MillisecondsUntilDue(Door& door, std::int64_t passStart, std::int64_t now) {
  const std::int64_t untilIdleMark = passStart + kIdleMarkMs - now;
  const std::int64_t untilMinute = kMinuteMs - MsUsedOnTheCall(door) % kMinuteMs;
  return static_cast<int>(
      std::clamp<std::int64_t>(std::min(untilIdleMark, untilMinute), 1, kMinuteMs));
}

}  // namespace

console::PcKey ReadLocalPcKey(Door& door) {
  const int key = door.console.ReadKey();
  if (key == kCtrlC) QuitDoor(door);
  if (key > 0) return {static_cast<std::uint8_t>(key), 0};
  if (key < 0) return {0, 0};
  const int scanCode = door.console.ReadKey();
  if (scanCode <= 0) return {0, 0};
  const auto* hotKey = std::find_if(kHotKeys.begin(), kHotKeys.end(),
                                    [scanCode](const HotKey& h) { return h.scanCode == scanCode; });
  if (hotKey != kHotKeys.end()) {
    hotKey->act(door);
    return {0, 0};
  }
  return {0, static_cast<std::uint8_t>(scanCode)};
}

std::uint8_t ReadLocalKey(Door& door) {
  return ReadLocalPcKey(door).character;
}

void DiscardTypeAhead(Door& door) {
  if (!door.Remote()) {
    Flush(door);
    door.caller.DiscardKeys();
    return;
  }
  const bool ask = door.session.ansiEnabled;
  // Whatever came before the request is older than the picture; a stale
  // answer must not be taken for the one to come.
  door.caller.DiscardKeys();
  if (ask) WriteText(door, "\x1b[6n");  // after the picture; the local screen ignores it
  const bool answers = ask && door.session.terminalAnswers;
  if (WaitForCursorReport(door, answers ? AnswerWaitMs(door) : kTypeAheadFallbackMs)) return;
  // No answer: what came meanwhile is thrown away all the same.
  door.caller.DiscardKeys();
}

std::uint8_t WaitKey(Door& door) {
  for (;;) {
    std::int64_t start = NowMs(door);
    DrawStatusLine(door, false);
    int idle = 0;
    const bool remote = door.Remote();
    CheckCarrier(door);
    for (;;) {
      CheckTermination(door);
      if (door.console.KeyWaiting()) break;
      if (remote && door.caller.CharReady()) break;
      // A hang-up is noticed while the door waits, not only when a wait
      // begins, so a caller who leaves never holds the node for minutes.
      CheckCarrier(door);
      const std::int64_t now = NowMs(door);
      if (now - start >= kIdleMarkMs) {
        DrawStatusLine(door, false);
        start = now;
        if (++idle >= kIdleIntervalsAllowed) EndForInactivity(door);
      }
      CheckTimeLeft(door);
      Flush(door);
      std::array<int, 2> fds{door.console.InputFd(), door.caller.InputFd()};
      door.clock.WaitForInput(fds, door.caller.WaitSliceMs(MillisecondsUntilDue(door, start, now)));
    }
    if (door.console.KeyWaiting()) {
      const std::uint8_t key = ReadLocalKey(door);
      if (key != 0) return key;
      continue;
    }
    if (const auto key = door.caller.TakeChar()) return *key;
  }
}

}  // namespace door
