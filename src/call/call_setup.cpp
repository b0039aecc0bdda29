#include "call/call_setup.h"

#include <algorithm>
#include <cstdint>
#include <string>

#include "call/end_of_call.h"
#include "call/menu_keys.h"
#include "call/sysop_menu.h"
#include "door/console_output.h"
#include "game/maze_set.h"
#include "prompts/colour_writer.h"
#include "records/hall_of_fame.h"
#include "records/high_scores.h"
#include "records/player_db.h"
#include "records/records.h"
#include "records/rollover.h"
#include "records/stats.h"
#include "screens/game_flow_screens.h"
#include "screens/opening_screen.h"
#include "sysop/supervision.h"
#include "text/date_text.h"

namespace call {
namespace {

// The statistics field that start-up keeps at 10 or above.
constexpr std::int16_t kMinimumTenFloor = 10;

// The sysop at the console: a local session, which start-up allows only
// with the console's keyboard. The sysop menu is always theirs, so a setting
// can be put right where the sysop sits whatever it holds.
bool SysopAtTheConsole(const door::Door& door) {
  return door.session.connection == door::Connection::kLocal && door.console.Interactive();
}

}  // namespace

void StartUp(door::Door& door, Call& call) {
  records::Records& records = call.records;
  // A caller already playing on another node would have two saves of one
  // record, the later losing what the earlier wrote: the second call ends
  // before it reads or writes anything of the player's.
  call.callerLock = records::LockCaller(door.session.callerName);
  if (!call.callerLock) {
    door.summary.end = door::CallEnd::kAlreadyPlaying;
    sysop::EndCall(door, kAlreadyPlayingMessage, true);
  }
  game::EnsureMazeFile();
  records::FindOrCreatePlayer(door, records);
  records::LoadStats(door, records);
  ShowSystemInfo(door, records);
  if (records.stats.minimumTen < kMinimumTenFloor) records.stats.minimumTen = kMinimumTenFloor;
  if (records.stats.firstRunDate.empty())
    records.stats.firstRunDate =
        text::DateText(door.clock).substr(0, formats::kFirstRunDateCapacity);
  records::LoadHighScores(door, records);
  records::LoadHallOfFame(door, records);
  // A caller without ANSI is asked before anything with escape codes is
  // drawn: the opening screen would reach them as a jumble of codes.
  if (!door.caller.Ansi()) call.ansiDeclined = !AskToGoOnWithoutAnsi(door);
  if (!call.ansiDeclined) screens::OpeningScreen(door);
  records::MonthEndRollover(door, records, [&door, &call] {
    if (!call.ansiDeclined) screens::MonthlyRolloverScreen(door);
  });
  records::NewDayForPlayer(door, records);
  CheckDailyLimits(door, call);
  // The call lasts as long as both the BBS and the player's day allow: the
  // drop file's time left counts on every call, not only on the first of
  // the day, or a caller with a minute left on the BBS could stay for an hour.
  call.dayMinutes = call.onGraceMinutes ? kGraceMinutes : records.player.minutesLeft;
  door.session.timeLimit = std::min(door.session.timeLimit, call.dayMinutes);
  call.limitAtStart = door.session.timeLimit;
  SeedRandom(door, call.game);
}

void CheckDailyLimits(door::Door& door, Call& call) {
  formats::PlayerRecord& player = call.records.player;
  const formats::StatsRecord& stats = call.records.stats;
  if (player.gamesAllowed < stats.turnsPerDay) player.gamesAllowed = stats.turnsPerDay;
  call.sysopAllowed =
      SysopAtTheConsole(door) || std::int32_t{door.session.securityLevel} >= stats.sysopSecLevel;
  if (player.minutesLeft < 1) {
    // The grace minutes go to the door's time limit only: the player's
    // record keeps the minutes the player really has, so that a quick
    // second call cannot turn them into playing time.
    call.playAllowed = false;
    call.onGraceMinutes = true;
    if (!call.ansiDeclined) screens::NoTimeLeftScreen(door);
  } else if (player.gamesToday >= player.gamesAllowed) {
    call.playAllowed = false;
    if (!call.ansiDeclined) screens::NoGamesLeftScreen(door);
  }
}

void CheckAnsi(door::Door& door, Call& call) {
  if (door.caller.Ansi()) return;
  // Asked at start-up already: the caller said No.
  if (call.ansiDeclined) EndOfCall(door, call, kExitNoAnsi);
  if (AskToGoOnWithoutAnsi(door)) return;
  EndOfCall(door, call, kExitNoAnsi);
}

bool AskToGoOnWithoutAnsi(door::Door& door) {
  prompts::FreshScreen(door);
  prompts::NewLines(door, 3);
  prompts::WriteCodedLine(door,
                          prompts::Centred("Ansi was NOT detected, you MUST have Ansi to play " +
                                           std::string(kProductName) + "..."));
  prompts::WriteCodedLine(door, prompts::Centred("Do you wish to continue [y/N]: "));
  if (prompts::ReadChoice(door, "YN\r\n") == 'Y') {
    EchoChoice(door, "Yes");
    door::TurnAnsiOn(door);
    return true;
  }
  EchoChoice(door, "No");
  return false;
}

void SeedRandom(door::Door& door, game::Game& game) {
  // The time of day to the second, and the milliseconds of the monotonic
  // clock, so that two starts in the same second still differ.
  const auto now = door.clock.Now();
  const auto seed = static_cast<std::uint32_t>(now.SecondsSinceMidnight()) * 1000u +
                    static_cast<std::uint32_t>(door.clock.MonotonicMs() % 1000);
  game.engine.seed(seed);
}

}  // namespace call
