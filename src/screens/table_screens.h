// The screens that show the records: the month's high scores, the monthly
// champions, the caller's own information and today's high.
#pragma once

#include "door/door.h"
#include "records/records.h"

namespace screens {

// Rebuilds the high-score table from the player database, then shows it.
void HighScoresScreen(door::Door& door, records::Records& records);
void HallOfFameScreen(door::Door& door, const records::Records& records);
void YourInfoScreen(door::Door& door, const records::Records& records);
void TodayHighScreen(door::Door& door, const records::Records& records);

// A score as its whole number with commas between thousands: 1,234,567.
std::string ScoreText(double score);

}  // namespace screens
