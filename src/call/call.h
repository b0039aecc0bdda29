// The state of one call, from start-up to the end of the call: whether the
// caller may play and reach the sysop menu, the records held in memory and
// the game. One instance, owned by the program entry (or by a test).
#pragma once

#include "game/game.h"
#include "records/records.h"
#include "version.h"

namespace call {

// Fixed texts of the program.
inline constexpr std::string_view kProductName = "Nibblet";
inline constexpr std::string_view kBuildDate = "10/05/96";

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
  // The minutes left have been written to the player record at the end.
  bool minutesStored = false;
  records::Records records;
  // Maze files the game passed over in this call, once each, for the sysop.
  game::SkippedMazes skippedMazes;
  game::Game game{records, &skippedMazes};
};

}  // namespace call
