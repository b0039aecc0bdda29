// The day and month roll-over, tested once per call at start-up.
#pragma once

#include <functional>

#include "door/door.h"

namespace records {

struct Records;

// At the first start in a new month: shows the notice (`showNotice`, the
// monthly roll-over screen), crowns the closing month's best player, and
// starts the player database and the high-score table again.
void MonthEndRollover(door::Door& door, Records& records, const std::function<void()>& showNotice);
// At the player's first start on a new day: today's allowance, minutes and
// best score begin again.
void NewDayForPlayer(door::Door& door, Records& records);

}  // namespace records
