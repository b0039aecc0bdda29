// The day and month roll-over, tested once per call at start-up.
#pragma once

#include <functional>

#include "door/door.h"
#include "records/busy_lock.h"

namespace records {

struct Records;

// At the first start in a new month: shows the notice (`showNotice`, the
// monthly roll-over screen), crowns the closing month's best player, and
// starts the player database and the high-score table again.
void MonthEndRollover(door::Door& door, Records& records, const std::function<void()>& showNotice);
// The roll-over itself, for one who holds the append lock (HoldAppendLock)
// and has the hall of fame loaded: a roll-over cut short is finished first;
// then, in a new month (or always, for the sysop's reset), the table is
// rebuilt, the closing month's best player crowned (unless kNobody, or
// nobody played), the end noted, and the players and the table deleted
// before the hall of fame names the month now played. True when it rolled
// the month over now.
enum class RolloverWhen { kNewMonth, kAlways };
enum class Crowning { kChampion, kNobody };
bool RollMonthOver(door::Door& door, Records& records, RolloverWhen when, Crowning crowning);
// At the player's first start on a new day: today's allowance, minutes and
// best score begin again.
void NewDayForPlayer(door::Door& door, Records& records);

}  // namespace records
