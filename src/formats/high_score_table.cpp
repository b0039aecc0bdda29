/*
 * Converts the ten-entry high-score table between its file bytes and a HighScoreTable, and reads
 * record 0 of its file. The ten counted names come first, then the ten six-byte scores. Decoding
 * copies every byte into raw, and encoding starts from that copy.
 */
#include "formats/high_score_table.h"

#include <algorithm>
#include <cstddef>
#include <utility>

#include "formats/record_bytes.h"
#include "text/date_text.h"
#include "text/string_text.h"

namespace formats {
namespace {

constexpr std::size_t kNameCapacity = 30;
constexpr std::size_t kNamesAt = 0;
constexpr std::size_t kNameSize = 31;
// 10 names × 31 bytes = 310, so the scores follow the names directly.
constexpr std::size_t kScoresAt = 310;
constexpr std::size_t kScoreSize = 6;
// 310 + 10 × 6 = 370, the first byte after the last score.
constexpr std::size_t kZeroedAt = 370;
constexpr std::size_t kZeroedSize = 40;

}  // namespace

HighScoreTable HighScoresFromBytes(std::span<const std::uint8_t, kHighScoreRecordSize> bytes) {
  HighScoreTable table;
  for (int k = 0; k < kHighScoreEntries; ++k) {
    table.names[k] = ReadCountedAt(bytes, kNamesAt + kNameSize * k, kNameCapacity);
    table.scores[k] = ReadRealAt(bytes, kScoresAt + kScoreSize * k);
  }
  std::copy(bytes.begin(), bytes.end(), table.raw.begin());
  return table;
}

std::array<std::uint8_t, kHighScoreRecordSize> HighScoresToBytes(const HighScoreTable& table) {
  std::array<std::uint8_t, kHighScoreRecordSize> bytes = table.raw;
  for (int k = 0; k < kHighScoreEntries; ++k) {
    WriteCountedAt(bytes, kNamesAt + kNameSize * k, kNameCapacity, table.names[k]);
    WriteRealAt(bytes, kScoresAt + kScoreSize * k, table.scores[k]);
  }
  return bytes;
}

void DefaultHighScores(HighScoreTable& table) {
  table.names.fill(std::string(kNoOne));
  table.scores.fill(0.0);
  // Only these 40 raw bytes are cleared; the rest of raw is kept. The new names and scores reach
  // the bytes only through HighScoresToBytes.
  std::fill_n(table.raw.begin() + kZeroedAt, kZeroedSize, 0);
}

void ReadHighScores(HighScoreTable& table) {
  std::array<std::uint8_t, kHighScoreRecordSize> bytes{};
  ReadRecordAt(kHighScoreFile, 0, bytes).ThrowIfFailed(kHighScoreFile);
  table = HighScoresFromBytes(bytes);
}

}  // namespace formats
