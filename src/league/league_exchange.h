// What the door does with the league at the end of each call, and the
// league's table where the door shows it: nothing at all on a board that
// has no league.cfg.
#pragma once

#include <optional>
#include <string>
#include <vector>

#include "door/door.h"
#include "records/records.h"
#include "records/score_pages.h"

namespace league {

// The league's table now, when this board is in a league whose
// configuration can be read.
std::optional<records::LeagueStanding> LeagueStandingIfAny(door::Door& door,
                                                           records::Records& records);

// Takes the files waiting in the inbound, sends this board's file and
// writes LEAGUE.ANS. Never ends or changes the call: what went wrong comes
// back for the sysop.
std::vector<std::string> ExchangeLeagueFiles(door::Door& door, records::Records& records);

}  // namespace league
