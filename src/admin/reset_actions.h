// The sysop's resets outside a call: the month's scores, today's high and
// the hall of fame. Each works on the files as a node does, under the same
// locks, and says what it changed.
#pragma once

#include <optional>
#include <string>

#include "door/door.h"
#include "records/records.h"

namespace admin {

struct MonthReset {
  std::string closingMonth;  // as the hall of fame held it
  std::string newMonth;
  bool crowned = false;
  int crownedMonth = -1;  // January is 0
  std::string championName;
  double championScore = 0;
  std::int32_t playersRemoved = 0;
};

// The month's roll-over now, as the first call of a new month makes it: the
// best player of the month held (by the table rebuilt from the players)
// takes that month's place in the hall of fame unless `crown` is false, and
// the player database and the high-score table start again empty. An empty
// month crowns nobody. Refused while a node is playing, whose games would
// otherwise land in the new month.
MonthReset ResetMonth(door::Door& door, records::Records& records, bool crown);

// Today's high back to "No-One" with 0; gives the high it replaced.
formats::StatsRecord ResetTodayHigh(door::Door& door, records::Records& records);

// One month's champion (January is 0), or all twelve, back to "No-one" with 0.
void ResetHallOfFame(door::Door& door, records::Records& records, std::optional<int> month);

// The record of a file of one record as it is now; fails (exit 1) when the
// file is missing, since only the door's first call creates it.
formats::StatsRecord StoredStats();
formats::HallOfFameRecord StoredHallOfFame();

}  // namespace admin
