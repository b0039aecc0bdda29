// Session supervision: the one supervised wait that watches the call
// (carrier, termination, the caller's minutes and inactivity), the output
// and the waits built on it, the two-row status line, the ends of the call
// and the exit handler. The key wait and the
// sysop's hot keys are in key_wait.h.
#pragma once

#include <cstdint>
#include <functional>
#include <optional>
#include <string_view>

#include "door/door.h"

namespace sysop {

// --- The one supervised wait -------------------------------------------------
// Every wait of the door is this one: it watches the call in one place
// (termination signals, the caller's carrier and a modem's DCD, and as the
// wait asks the caller's minutes, inactivity and the status line's minute)
// and sleeps through the clock until the nearest of the events it watches is
// due, or what it waits for may have come (a key from either side, a byte
// of the caller, the output gone); a resize wakes it to redraw and it goes
// on.

// What a wait does when the caller hangs up.
enum class OnHangUp {
  kEndCall,      // "Loss of Carrier Detected!" and the end of the call
  kEndSilently,  // the end of the call without a word
  kReturn,       // the wait gives WaitEnd::kHungUp at once
};

// What a wait watches of the call besides termination and the carrier.
struct CallWatch {
  OnHangUp onHangUp = OnHangUp::kEndCall;
  // The end of the caller's minutes ends the call.
  bool minutesLeft = false;
  // Idle marks: the status line is refreshed whenever more than a minute of
  // whole seconds has passed without what the wait waits for (at 61
  // seconds), and the third mark ends the call for inactivity.
  bool idleMarks = false;
  // The status line's minutes refreshed at 61 seconds from this mark, which
  // moves on (the chat's, kept across its waits); none: not refreshed.
  std::int64_t* statusMark = nullptr;
  // kInactivityLimitSeconds since this moment on the monotonic clock end the
  // call for inactivity.
  std::optional<std::int64_t> inactiveSinceMs;
};

// What a wait waits for.
struct WaitRequest {
  // True once what the wait is for has come (a key waiting, an answer taken,
  // the output gone); none waits for the deadline alone.
  std::function<bool()> wanted;
  // When the wait gives up, on the monotonic clock; none: never.
  std::optional<std::int64_t> deadlineMs;
  // What is waited for comes from the sysop's keyboard, from the caller's
  // line: a key or a byte there wakes the wait. A wait that takes nothing
  // from the caller still watches the line for a hang-up, and keeps what the
  // caller types meanwhile for the next read.
  bool sysopKeys = false;
  bool callerBytes = true;
  // `wanted` waits by itself (a flush the caller holds waits about a second
  // for XON), so the wait does not sleep besides.
  bool wantedWaits = false;
  // What the wait is for announces itself on no descriptor (a lock another
  // process holds): `wanted` is asked again after this long at the most.
  std::optional<int> pollMs;
  // The output is flushed before every sleep (a wait that shows what it
  // draws meanwhile, such as the status line).
  bool flushEachTurn = false;
  CallWatch watch;
};

enum class WaitEnd { kWanted, kDeadline, kHungUp };

WaitEnd SupervisedWait(door::Door& door, const WaitRequest& request);
// The wait's checks once, for a loop that polls instead of waiting (the
// game's ticks): termination, the carrier, and what `watch` asks.
void WatchTheCall(door::Door& door, const CallWatch& watch);

// --- Output and waits that watch the call ------------------------------------
// Hands the collected output to the caller's line and the local console;
// called whenever the program is about to wait. While the caller holds
// output with XOFF it keeps watching the call (WatchHeldOutput), which may
// end it.
// A game's tick, whose next picture follows at once, may leave the caller's
// cursor where the changes left it.
void Flush(door::Door& door, caller::CursorPlacement placement = caller::CursorPlacement::kFollowLocal);
// Waits `ms` milliseconds through the clock after flushing; a hang-up or a
// termination signal meanwhile ends the call at once.
void Delay(door::Door& door, int ms);
// Waits, after flushing, until `deadlineMs` on the monotonic clock, watching
// the call as Delay does. A run of waits whose deadlines follow each other
// keeps its pace however long the work between them takes. When the deadline
// has already passed once the output has left, it waits `lateMs` from then
// instead, so that late work is not followed at once by the next step.
// The steps of such a run follow each other within moments: the caller's
// cursor stays where the picture's changes left it. Gives the deadline it
// kept.
std::int64_t DelayUntil(door::Door& door, std::int64_t deadlineMs, int lateMs);
// Delay for the last words of a call that has ended: they leave if the
// caller lets them, but a caller who holds output with XOFF does not keep
// the ended call waiting.
void FarewellDelay(door::Door& door, int ms);
// Ends the program (through ProgramEnd) when a termination signal arrived.
void CheckTermination(door::Door& door);
// Clears the screen, the caller's too, and draws the status line again.
void ClearScreen(door::Door& door);
// A byte from the caller within `seconds`, or -1 when the time ran out. Ends
// the program silently when the carrier is lost.
int WaitCallerChar(door::Door& door, int seconds);
// Asks the caller's terminal for its cursor position; true when it answers.
bool ProbeAnsi(door::Door& door);
// How long a terminal is given to answer the cursor-position request: 6
// seconds below 2400 bps, 3 seconds from 2400 on.
int AnswerWaitMs(const door::Door& door);
// Flushes (a cursor-position request the door has just queued leaves with
// the rest) and waits up to `timeoutMs` for the terminal's answer. Every key
// the caller sent before the answer, or before the time ran out, is thrown
// away. Ends the program silently when the carrier is lost, unless told
// not to (then gives none at once).
std::optional<caller::CursorReport> WaitForCursorReport(door::Door& door, int timeoutMs, bool hangUpEnds = true);

// --- The call's minutes, carrier and inactivity, the status line, its ends ---
// The checks WaitKey makes, for loops that poll for keys instead of waiting:
// a remote caller's carrier, and the minutes left. Each ends the call as
// WaitKey does.
void CheckCarrier(door::Door& door);
void CheckTimeLeft(door::Door& door);
// Ends the call as WaitKey does after three minutes without a key.
[[noreturn]] void EndForInactivity(door::Door& door);
// The door's flush found the caller holding output with XOFF: the call goes
// on meanwhile, and a hang-up, a termination signal, the end of the caller's
// minutes or three minutes of holding end it as they would at a key wait.
// Returns once the output has left.
void WatchHeldOutput(door::Door& door);
inline constexpr std::int32_t kInactivityLimitSeconds = 180;
// Milliseconds of the call so far, on the clock that never jumps.
std::int64_t MsUsedOnTheCall(door::Door& door);
std::int16_t MinutesUsed(door::Door& door);
std::int16_t MinutesLeft(door::Door& door);
void DrawStatusLine(door::Door& door, bool clear);
// Ends the call with a message in yellow from row 23 (and a 1000 ms pause
// when `pause`), exit code 0.
[[noreturn]] void EndCall(door::Door& door, std::string_view message, bool pause);
// A fatal error's report on the local screen (rows 1-23), for the sysop.
void ShowFatalError(door::Door& door, std::string_view message);
// The exit handler: runs once, at every end of the program.
void DoorExit(door::Door& door);

}  // namespace sysop
