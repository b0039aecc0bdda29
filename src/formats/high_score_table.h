// The high-score table of "data\HighScor.Dat" in its bytes, and reading it.
#pragma once

#include <array>
#include <cstdint>
#include <span>
#include <string>

#include "formats/data_files.h"
#include "os/clock.h"

namespace formats {

inline constexpr int kHighScoreEntries = 10;
inline constexpr std::string_view kNoOne = "No-One";

struct HighScoreTable {
  // Entry 1 is names[0]; entries are in descending order of score.
  std::array<std::string, kHighScoreEntries> names;
  std::array<double, kHighScoreEntries> scores{};
  std::array<std::uint8_t, kHighScoreRecordSize> raw{};
};

HighScoreTable HighScoresFromBytes(std::span<const std::uint8_t, kHighScoreRecordSize> bytes);
std::array<std::uint8_t, kHighScoreRecordSize> HighScoresToBytes(const HighScoreTable& table);
// Every name "No-One", every score 0, the 40 zero bytes after the scores 0.
void DefaultHighScores(HighScoreTable& table);
// Reads record 1; fatal on failure.
void ReadHighScores(HighScoreTable& table);

}  // namespace formats
