#include "records/high_scores.h"

#include <algorithm>
#include <cstddef>

#include "formats/record_bytes.h"
#include "records/busy_lock.h"
#include "records/player_db.h"
#include "records/records.h"

namespace records {
namespace {

// The rebuild reads at most this many players (a 16-bit count).
constexpr std::int32_t kMostPlayersRebuilt = 32767;
// While a rebuild runs, the table built so far is written again at most this
// often (and once more at the end): a month whose scores rise player after
// player would otherwise write it once per player.
constexpr std::int64_t kRebuildSaveIntervalMs = 20;

// Puts the player into the table above every entry with an equal or lower
// score; the last entry drops out. False when the score is below them all
// and the table stays as it was.
bool Enter(formats::HighScoreTable& table, const std::string& name, double score) {
  for (int k = 0; k < formats::kHighScoreEntries; ++k) {
    if (table.scores[k] > score) continue;
    for (int j = formats::kHighScoreEntries - 1; j > k; --j) {
      table.names[j] = table.names[j - 1];
      table.scores[j] = table.scores[j - 1];
    }
    table.names[k] = name;
    table.scores[k] = score;
    return true;
  }
  return false;
}

class RebuildingFlag {
 public:
  explicit RebuildingFlag(bool& flag) : flag_(flag) { flag_ = true; }
  ~RebuildingFlag() { flag_ = false; }

 private:
  bool& flag_;
};

}  // namespace

void SaveHighScores(door::Door& door, const formats::HighScoreTable& table, bool rebuilding) {
  // Readers find one whole table; what a power cut costs (a table found
  // empty, taken for a missing one) the next rebuild mends, so the table,
  // written many times a rebuild, is not flushed to the disk each time.
  LockedReplace(door, formats::kHighScoreFile, formats::HighScoresToBytes(table),
                {.announce = !rebuilding, .wait = !rebuilding}, os::ReplaceSync::kUnsynced);
}

void LoadHighScores(door::Door& door, Records& records) {
  std::array<std::uint8_t, formats::kHighScoreRecordSize> bytes{};
  // A file too short to hold the table is another node's, being created this
  // very moment: the default table is written as for a missing one.
  if (formats::ReadSingleRecord(formats::kHighScoreFile, bytes, formats::ShortFile::kBeingCreated)) {
    records.highScores = formats::HighScoresFromBytes(bytes);
    return;
  }
  formats::DefaultHighScores(records.highScores);
  SaveHighScores(door, records.highScores, records.rebuildingHighScores);
}

formats::HighScoreTable HighScoresFromPlayers(Records& records) {
  formats::HighScoreTable table = records.highScores;
  formats::DefaultHighScores(table);
  const std::int32_t count = std::min(CountPlayers(records), kMostPlayersRebuilt);
  // Each player is read into a record of this loop, never the current one.
  formats::ForEachPlayer(count,
                [&table](const formats::PlayerRecord& other) { Enter(table, other.name, other.bestScore); });
  return table;
}

void RebuildHighScores(door::Door& door, Records& records) {
  const RebuildingFlag rebuilding(records.rebuildingHighScores);
  // The file is overwritten with the default table rather than deleted and
  // created again, so that no other node ever finds it missing meanwhile.
  formats::HighScoreTable& table = records.highScores;
  formats::DefaultHighScores(table);
  SaveHighScores(door, table, true);
  const std::int32_t count = std::min(CountPlayers(records), kMostPlayersRebuilt);
  // The file holds the table as built so far, written again only when a
  // player changed it, and not more often than every few milliseconds. Each
  // player is read into a record of this loop, never the current one.
  bool unsaved = false;
  std::int64_t savedMs = door.clock.MonotonicMs();
  formats::ForEachPlayer(count, [&](const formats::PlayerRecord& other) {
    if (!Enter(table, other.name, other.bestScore)) return;
    unsaved = true;
    const std::int64_t now = door.clock.MonotonicMs();
    if (now - savedMs < kRebuildSaveIntervalMs) return;
    SaveHighScores(door, table, true);
    unsaved = false;
    savedMs = now;
  });
  if (unsaved) SaveHighScores(door, table, true);
}

}  // namespace records
