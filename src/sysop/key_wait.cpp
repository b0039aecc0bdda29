#include "sysop/key_wait.h"

#include <algorithm>
#include <array>

#include "caller/ansi_sequences.h"
#include "caller/caller_stage.h"
#include "door/console_output.h"
#include "os/program_end.h"
#include "sysop/chat_mode.h"
#include "sysop/supervision.h"
#include "sysop/sysop_shell.h"

namespace sysop {
namespace {

void TakeFiveMinutes(door::Door& door) {
  door.session.timeLimit = static_cast<std::int16_t>(door.session.timeLimit - 5);
  DrawStatusLine(door, false);
}

void GiveFiveMinutes(door::Door& door) {
  door.session.timeLimit = static_cast<std::int16_t>(door.session.timeLimit + 5);
  DrawStatusLine(door, false);
}

void QuitDoor(door::Door& door) {
  door.summary.end = door::CallEnd::kSysopQuit;
  door::EndProgram(0);
}

void ToggleHelp(door::Door& door) {
  door.supervision.helpShown = !door.supervision.helpShown;
  DrawStatusLine(door, true);
}

struct HotKey {
  std::uint8_t scanCode;
  void (*act)(door::Door&);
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
constexpr std::uint8_t kCtrlC = 3;

// A hot key is acted on here and counted; it enters no queue.
bool ActOnHotKey(door::Door& door, console::PcKey key) {
  if (key.character == kCtrlC) QuitDoor(door);
  if (!key.Special()) return false;
  const auto* hotKey = std::find_if(kHotKeys.begin(), kHotKeys.end(),
                                    [key](const HotKey& h) { return h.scanCode == key.scanCode; });
  if (hotKey == kHotKeys.end()) return false;
  ++door.supervision.hotKeysActed;
  hotKey->act(door);
  return true;
}

// The sysop's next key that is no hot key, or none.
std::optional<console::PcKey> SysopKey(door::Door& door) {
  while (door.console.KeyWaiting()) {
    const auto key = door.console.ReadKey();
    if (!key) break;
    if (!ActOnHotKey(door, *key)) return key;
  }
  return std::nullopt;
}

// Throws away the caller's keys, those in the queue and those still coming.
void DropCallerKeys(door::Door& door) {
  std::erase_if(door.keys, [](const door::DoorKey& k) { return k.from == door::KeySource::kCaller; });
  door.caller.DiscardKeys();
}

}  // namespace

bool KeyWaiting(door::Door& door) {
  if (!door.keys.empty()) return true;
  if (const auto key = SysopKey(door)) {
    door.keys.push_back({*key, door::KeySource::kConsole});
  } else if (const auto callerKey = door.caller.TakeKey()) {
    door.keys.push_back({*callerKey, door::KeySource::kCaller});
  }
  return !door.keys.empty();
}

std::optional<door::DoorKey> TakeKey(door::Door& door) {
  if (!KeyWaiting(door)) return std::nullopt;
  const door::DoorKey key = door.keys.front();
  door.keys.pop_front();
  return key;
}

void DiscardKeys(door::Door& door) {
  while (TakeKey(door)) {
  }
}

void DropSysopKeys(door::Door& door) {
  while (SysopKey(door)) {
  }
}

void DiscardTypeAhead(door::Door& door) {
  if (!door.Remote()) {
    Flush(door);
    return;
  }
  const bool ask = door.caller.Ansi();
  // Whatever came before the request is older than the picture; a stale
  // answer must not be taken for the one to come.
  DropCallerKeys(door);
  if (ask) door::WriteText(door, caller::kAnsiPositionRequest);  // after the picture; the local screen ignores it
  const bool answers = ask && door.session.terminalAnswers;
  if (WaitForCursorReport(door, answers ? AnswerWaitMs(door) : kTypeAheadFallbackMs)) return;
  // No answer: what came meanwhile is thrown away all the same.
  DropCallerKeys(door);
}

std::uint8_t WaitKey(door::Door& door) {
  for (;;) {
    DrawStatusLine(door, false);
    CheckCarrier(door);
    // A hot key begins a new pass, as any key of the sysop's does.
    const int hotKeysBefore = door.supervision.hotKeysActed;
    WaitRequest request;
    request.wanted = [&door, hotKeysBefore] {
      return KeyWaiting(door) || door.supervision.hotKeysActed != hotKeysBefore;
    };
    request.sysopKeys = true;
    request.flushEachTurn = true;
    request.watch.minutesLeft = true;
    request.watch.idleMarks = true;
    SupervisedWait(door, request);
    const auto key = TakeKey(door);
    if (!key) continue;
    // The sysop's special keys that are no hot key are swallowed; the
    // caller's come as 0.
    if (!key->key.Special() || key->from == door::KeySource::kCaller) return key->key.character;
  }
}

}  // namespace sysop
