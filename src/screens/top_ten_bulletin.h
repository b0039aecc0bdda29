// The top-ten bulletin "NIBBLET.ANS": the month's high-score table as an
// ANSI picture in the working directory, for the BBS to show its callers.
#pragma once

#include <string>

#include "records/high_scores.h"

namespace screens {

inline constexpr const char* kBulletinFile = "NIBBLET.ANS";

// The bulletin's bytes: CP437 text with ANSI colours, CR LF line ends.
std::string TopTenBulletin(const formats::HighScoreTable& table);
// Creates or replaces the file; a failure to create, write or close it is fatal.
void WriteTopTenBulletin(const formats::HighScoreTable& table);

}  // namespace screens
