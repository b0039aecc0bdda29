// The state of one call, from start-up to the end of the call: whether the
// caller may play and reach the sysop menu, the records held in memory and
// the game. One instance, owned by the program entry (or by a test).
#pragma once

#include <optional>
#include <string>
#include <vector>

#include "build_date.h"
#include "game/game.h"
#include "os/file_lock.h"
#include "records/records.h"
#include "version.h"

namespace call {

// Fixed texts of the program.
inline constexpr std::string_view kProductName = "Nibblet";
// The day the program was built, as the exit screen shows it (MM/DD/YY);
// --version shows the same day.
inline constexpr std::string_view kBuildDate = NIBBLET_BUILD_DATE_SHORT;

// What a caller who is playing on another node is told.
inline constexpr std::string_view kAlreadyPlayingMessage =
    "You are already playing Nibblet on another node!  Returning to BBS!";

// Minutes a caller with none left today gets for the short menu.
inline constexpr std::int16_t kGraceMinutes = 2;
// The pause after every menu echo and answer.
inline constexpr int kEchoPauseMs = 250;

struct Call {
  Call() = default;
  Call(const Call&) = delete;
  Call& operator=(const Call&) = delete;

  // The main menu (and with it Play) is offered in this call.
  bool playAllowed = true;
  // The main menu offers the sysop menu.
  bool sysopAllowed = false;
  // The caller had no minutes left today and was given the grace minutes;
  // those are not the player's to keep.
  bool onGraceMinutes = false;
  // A caller without ANSI answered No at start-up: nothing more is drawn
  // before the call ends.
  bool ansiDeclined = false;
  // Start-up is over: from here the door counts the player's own minutes.
  bool minutesCounted = false;
  // The minutes the player had for the rest of the day when the call's
  // limit was set, and that limit (the smaller of those and the BBS's time
  // left). The sysop's hot keys move the limit; the day keeps their change.
  std::int16_t dayMinutes = 0;
  std::int16_t limitAtStart = 0;
  // The minutes left have been written to the player record at the end.
  bool minutesStored = false;
  records::Records records;
  // Held from start-up to the end of the call: this caller plays on no
  // other node meanwhile.
  std::optional<os::FileLock> callerLock;
  // Maze files the game passed over in this call, once each, for the sysop.
  game::SkippedMazes skippedMazes;
  // What else the sysop should read on standard error once the call is over.
  std::vector<std::string> sysopNotes;
  game::Game game{records, &skippedMazes};
};

}  // namespace call
