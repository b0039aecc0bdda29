// The league's table for callers: a screen in the door's own style, shown
// after the high scores and the monthly champions, and the ANSI bulletin
// "LEAGUE.ANS" beside NIBBLET.ANS for the BBS to show.
#pragma once

#include <string>

#include "door/door.h"
#include "records/score_pages.h"

namespace league {

inline constexpr const char* kLeagueBulletinFile = "LEAGUE.ANS";

void LeagueScreen(door::Door& door, const records::LeagueStanding& standing);

// The bulletin's bytes: CP437 text with ANSI colours, CR LF line ends.
std::string LeagueBulletin(const records::LeagueStanding& standing);
// Replaces the file whole; "" or what went wrong (never fatal: the bulletin
// is a courtesy to the BBS).
std::string WriteLeagueBulletin(const records::LeagueStanding& standing);

}  // namespace league
