// Session supervision: the output and waits that watch the call (carrier,
// termination, the caller's minutes and inactivity), the two-row status
// line, the ends of the call and the exit handler. The key wait and the
// sysop's hot keys are in key_wait.h.
#pragma once

#include <cstdint>
#include <optional>
#include <string_view>

#include "door/door.h"

namespace sysop {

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
// Blocks, after flushing, until a local key or a byte from the caller may be
// there, a termination signal arrives, or `timeoutMs` has passed.
void WaitForKeyOrCallerByte(door::Door& door, int timeoutMs);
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
