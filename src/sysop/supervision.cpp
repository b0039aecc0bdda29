#include "sysop/supervision.h"

#include <algorithm>
#include <array>
#include <limits>
#include <string>
#include <vector>

#include "caller/ansi_sequences.h"
#include "caller/caller_stage.h"
#include "door/console_output.h"
#include "os/program_end.h"
#include "os/signals.h"

namespace sysop {
namespace {

constexpr std::int64_t kMinuteMs = 60 * 1000;
// The status line is refreshed, and an idle mark counted, once more than a
// minute of whole seconds has passed: at 61 seconds.
constexpr std::int64_t kMarkMs = 61 * 1000;
constexpr int kIdleMarksAllowed = 3;
// The sleep of a wait that has nothing due: it looks again after a minute.
constexpr std::int64_t kNothingDueSleepMs = 60 * 1000;
constexpr std::uint8_t kStatusAttribute = console::kLightGrey << 4;  // black on light grey
constexpr int kStatusTop = 24;

// Time on the call and between keys is measured on the clock that never
// jumps; the time of day may be set back or forward while a caller is on.
std::int64_t NowMs(door::Door& door) {
  return door.clock.MonotonicMs();
}

std::int64_t MsUsed(door::Door& door) {
  return std::max<std::int64_t>(NowMs(door) - door.session.startMs, 0);
}

std::string RightAligned3(int value) {
  std::string text = std::to_string(value);
  if (text.size() < 3) text.insert(0, 3 - text.size(), ' ');
  return text;
}

// Status-line text at (column, row of the two-row window), written straight
// onto the cells; cut at the screen's right edge so it never scrolls.
void StatusText(door::Door& door, int column, int row, std::string_view text) {
  for (char c : text) {
    if (column < 1) {
      ++column;
      continue;
    }
    if (column > console::kScreenColumns) break;
    door.screen.Set(column++, kStatusTop + row - 1, static_cast<std::uint8_t>(c), kStatusAttribute);
  }
}

void DrawCallerForm(door::Door& door) {
  const auto& s = door.session;
  StatusText(door, 2, 1, s.callerName + " ");
  StatusText(door, 40 - static_cast<int>(s.programTitle.size() / 2), 1, s.programTitle);
  StatusText(door, 66, 1, "Time On  : " + RightAligned3(MinutesUsed(door)));
  StatusText(door, 2, 2, "Security Level: " + std::to_string(s.securityLevel));
  StatusText(door, 33, 2, "[HOME] For Help");
  const std::string speed = s.baudRate != 0 ? "(" + std::to_string(s.baudRate) + ")" : "(LOCAL)";
  StatusText(door, 55 - static_cast<int>(speed.size() / 2), 2, speed);
  StatusText(door, 66, 2, "Time Left :" + RightAligned3(MinutesLeft(door)));
}

void DrawHelpForm(door::Door& door) {
  // Chat and the shell need the sysop's own screen and keyboard; without
  // them the help says so instead of offering keys that cannot work.
  const bool console = door.SysopConsolePresent();
  StatusText(door, 2, 1, "[F6] Take 5 Minutes");
  StatusText(door, 30, 1, console ? "[ALT]+[D] Drop To DOS" : "[ALT]+[D] DOS: No Local Console");
  StatusText(door, 62, 1, "[F9]/[^C] Quit Door");
  StatusText(door, 2, 2, "[F7] Give 5 Minutes");
  StatusText(door, 30, 2, console ? "[F10] Chat Mode" : "[F10] Chat: No Local Console");
}

void ClearStatusRows(door::Door& door, std::uint8_t attribute) {
  for (int row = kStatusTop; row <= console::kScreenRows; ++row)
    for (int column = 1; column <= console::kScreenColumns; ++column)
      door.screen.Set(column, row, ' ', attribute);
}

// --- Hot keys of the local keyboard ----------------------------------------

}  // namespace

std::int64_t MsUsedOnTheCall(door::Door& door) {
  return MsUsed(door);
}

std::int16_t MinutesUsed(door::Door& door) {
  return static_cast<std::int16_t>(MsUsed(door) / kMinuteMs);
}

std::int16_t MinutesLeft(door::Door& door) {
  return static_cast<std::int16_t>(door.session.timeLimit - MinutesUsed(door));
}

void DrawStatusLine(door::Door& door, bool clear) {
  auto& screen = door.screen;
  const bool cursorWasVisible = screen.cursorVisible;
  screen.cursorVisible = false;
  if (clear) ClearStatusRows(door, kStatusAttribute);
  if (door.supervision.helpShown)
    DrawHelpForm(door);
  else
    DrawCallerForm(door);
  screen.cursorVisible = cursorWasVisible;
}

void EndCall(door::Door& door, std::string_view message, bool pause) {
  door.lastMessage = message;
  door::MoveCursor(door, 1, 23);
  door::SetColour(door, console::kYellow, console::kBlack);
  door::WriteTextLine(door, "");
  door::WriteTextLine(door, message);
  if (pause) FarewellDelay(door, 1000);
  door::EndProgram(0);
}

void CheckCarrier(door::Door& door) {
  if (door.Remote() && !door.caller.CarrierPresent()) {
    door.summary.end = door::CallEnd::kCarrierLost;
    EndCall(door, "Loss of Carrier Detected!  Returning to BBS!", false);
  }
}

void CheckTimeLeft(door::Door& door) {
  if (MinutesLeft(door) < 1) {
    door.summary.end = door::CallEnd::kTimeUsedUp;
    EndCall(door, "Sorry, your time has expired!", true);
  }
}

void EndForInactivity(door::Door& door) {
  door.summary.end = door::CallEnd::kInactivity;
  EndCall(door, "Keyboard input time has expired!", true);
}

namespace {

// False when the caller has hung up and the wait is to say so; the other
// rules end the call here.
bool CarrierWatched(door::Door& door, OnHangUp onHangUp) {
  if (!door.Remote() || door.caller.CarrierPresent()) return true;
  switch (onHangUp) {
    case OnHangUp::kEndCall:
      CheckCarrier(door);
      break;
    case OnHangUp::kEndSilently:
      door.summary.end = door::CallEnd::kCarrierLost;
      door::EndProgram(0);
    case OnHangUp::kReturn:
      break;
  }
  return false;
}

bool InactiveTooLong(const CallWatch& watch, std::int64_t now) {
  return watch.inactiveSinceMs && now - *watch.inactiveSinceMs >= kInactivityLimitSeconds * 1000LL;
}

}  // namespace

void WatchTheCall(door::Door& door, const CallWatch& watch) {
  CheckTermination(door);
  CarrierWatched(door, watch.onHangUp);
  if (watch.minutesLeft) CheckTimeLeft(door);
  if (InactiveTooLong(watch, NowMs(door))) EndForInactivity(door);
}

WaitEnd SupervisedWait(door::Door& door, const WaitRequest& request) {
  const CallWatch& watch = request.watch;
  std::int64_t idleStart = NowMs(door);
  int idleMarks = 0;
  for (;;) {
    CheckTermination(door);
    if (!CarrierWatched(door, watch.onHangUp)) return WaitEnd::kHungUp;
    if (request.wanted && request.wanted()) return WaitEnd::kWanted;
    const std::int64_t now = NowMs(door);
    if (watch.idleMarks && now - idleStart >= kMarkMs) {
      DrawStatusLine(door, false);
      idleStart = now;
      if (++idleMarks >= kIdleMarksAllowed) EndForInactivity(door);
    }
    if (watch.statusMark && now - *watch.statusMark >= kMarkMs) {
      DrawStatusLine(door, false);
      *watch.statusMark = now;
    }
    if (watch.minutesLeft) CheckTimeLeft(door);
    if (InactiveTooLong(watch, now)) EndForInactivity(door);
    if (request.deadlineMs && now >= *request.deadlineMs) return WaitEnd::kDeadline;
    if (request.wantedWaits) continue;
    if (request.flushEachTurn) Flush(door);
    // Asleep until the nearest of the events watched is due.
    std::optional<std::int64_t> sleepMs;
    const auto nearer = [&sleepMs](std::int64_t ms) {
      sleepMs = std::min(sleepMs.value_or(ms), ms);
    };
    if (request.deadlineMs) nearer(*request.deadlineMs - now);
    if (request.pollMs) nearer(*request.pollMs);
    if (watch.idleMarks) nearer(idleStart + kMarkMs - now);
    if (watch.statusMark) nearer(*watch.statusMark + kMarkMs - now);
    if (watch.minutesLeft) nearer(kMinuteMs - MsUsed(door) % kMinuteMs);
    if (watch.inactiveSinceMs)
      nearer(*watch.inactiveSinceMs + kInactivityLimitSeconds * 1000LL - now);
    const int ms = static_cast<int>(std::clamp<std::int64_t>(sleepMs.value_or(kNothingDueSleepMs),
                                                             1, std::numeric_limits<int>::max()));
    // The caller's line is always watched: it wakes the wait when the
    // caller hangs up.
    const int callerFd = door.caller.InputFd();
    if (request.sysopKeys || request.callerBytes) {
      const std::array<int, 2> fds{request.sysopKeys ? door.console.InputFd() : -1, callerFd};
      door.clock.WaitForInput(fds, door.caller.WaitSliceMs(ms));
    } else if (callerFd >= 0) {
      door.clock.WaitForInput({&callerFd, 1}, door.caller.WaitSliceMs(ms));
      // Bytes that came meanwhile go to the receive buffer and wait there
      // until they are asked for.
      door.caller.CharReady();
    } else {
      door.clock.Sleep(ms);
    }
  }
}

void WatchHeldOutput(door::Door& door) {
  WaitRequest request;
  request.wanted = [&door] { return door.caller.Flush() != caller::CallerOutput::kHeld; };
  request.wantedWaits = true;
  request.callerBytes = false;
  request.watch.minutesLeft = true;
  request.watch.inactiveSinceMs = NowMs(door);
  SupervisedWait(door, request);
  CheckCarrier(door);  // the hold may have ended with the caller hanging up
}

void ShowFatalError(door::Door& door, std::string_view message) {
  door.output.escapeSoFar.clear();
  door::LocalWrite(door, "\r\n");
  door::LocalWrite(door, message);
  door::LocalWrite(door, "\r\n");
}

void DoorExit(door::Door& door) {
  if (door.exitDone) return;
  door.exitDone = true;
  door::SetColour(door, console::kLightGrey, console::kBlack);
  // The last picture (and, in lean output, the colour) reaches the caller.
  door.caller.Close();
  door.output.textAttribute = console::kLightGrey;
  ClearStatusRows(door, console::kLightGrey);
  door.console.Present(door.screen);
}

namespace {

// Waits until `until` on the monotonic clock; a hang-up or a termination
// signal meanwhile ends the call at once.
void WaitWatchingTheCall(door::Door& door, std::int64_t until) {
  WaitRequest request;
  request.deadlineMs = until;
  request.callerBytes = false;
  SupervisedWait(door, request);
}

// Flushes, then waits up to `timeoutMs` until `take` gives something from
// the caller; a hang-up ends the call without a word (or, told so, gives
// none at once), a termination signal ends the program.
template <typename Take>
auto WaitForCaller(door::Door& door, int timeoutMs, Take take, bool hangUpEnds = true)
    -> decltype(take()) {
  WaitRequest request;
  request.deadlineMs = door.clock.MonotonicMs() + std::max(timeoutMs, 0);
  Flush(door);
  decltype(take()) got{};
  request.wanted = [&got, &take] {
    got = take();
    return static_cast<bool>(got);
  };
  request.watch.onHangUp = hangUpEnds ? OnHangUp::kEndSilently : OnHangUp::kReturn;
  if (SupervisedWait(door, request) != WaitEnd::kWanted) return {};
  return got;
}

}  // namespace

void Flush(door::Door& door, caller::CursorPlacement placement) {
  door.console.Present(door.screen);
  if (door.caller.Flush(placement) == caller::CallerOutput::kHeld && door.Remote()) WatchHeldOutput(door);
}

void Delay(door::Door& door, int ms) {
  Flush(door);
  WaitWatchingTheCall(door, NowMs(door) + ms);
}

std::int64_t DelayUntil(door::Door& door, std::int64_t deadlineMs, int lateMs) {
  Flush(door, caller::CursorPlacement::kWhereDrawn);
  const std::int64_t now = NowMs(door);
  if (deadlineMs < now) deadlineMs = now + lateMs;
  WaitWatchingTheCall(door, deadlineMs);
  return deadlineMs;
}

void FarewellDelay(door::Door& door, int ms) {
  door.console.Present(door.screen);
  door.caller.Flush();
  WaitWatchingTheCall(door, NowMs(door) + ms);
}

void CheckTermination(door::Door& door) {
  if (os::TerminationSignal() == 0) return;
  // SIGHUP is how a BBS that runs its doors on a pseudo-terminal (or a
  // relay that closes one) tells the door the caller dropped: a lost
  // carrier, whatever the line, not a BBS that stopped the door.
  if (os::HangUpSignalled() && door.Remote()) CheckCarrier(door);
  door.summary.end = door::CallEnd::kSignal;
  door::EndProgram(0);
}

void ClearScreen(door::Door& door) {
  // Terminals of the VT family leave the cursor where it was on ESC[2J; the
  // cursor home after it puts the caller's cursor where the local one goes.
  door::WriteText(door, door.caller.Ansi() ? caller::kAnsiClearAndHome : "\f");
  DrawStatusLine(door, false);
}

int WaitCallerChar(door::Door& door, int seconds) {
  const auto byte =
      WaitForCaller(door, 1000 * std::max(seconds, 0), [&door] { return door.caller.TakeChar(); });
  return byte ? int{*byte} : -1;
}

int AnswerWaitMs(const door::Door& door) {
  return door.session.baudRate < 2400 ? 6000 : 3000;
}

std::optional<caller::CursorReport> WaitForCursorReport(door::Door& door, int timeoutMs, bool hangUpEnds) {
  return WaitForCaller(
      door, timeoutMs, [&door] { return door.caller.TakeAnswerDroppingKeys(); }, hangUpEnds);
}

bool ProbeAnsi(door::Door& door) {
  if (door.session.baudRate == 0 || !door.Remote()) return true;
  while (door.caller.CarrierPresent() && door.caller.TakeInput()) {
  }
  door::WriteText(door, std::string(caller::kAnsiPositionRequest) + "\b \b\b \b\b \b\b \b");
  // The first thing that comes decides: the terminal's answer (or an Esc
  // that begins something else), or a key that says it did not understand.
  const auto first =
      WaitForCaller(door, AnswerWaitMs(door), [&door] { return door.caller.TakeInput(); });
  if (!first || (!first->report && first->key.character != 27)) return false;
  while (door.caller.CarrierPresent() && WaitCallerChar(door, 1) != -1) {
  }
  return true;
}

}  // namespace sysop
