// The high-score rebuild over a full player database: the player file read
// in one pass, and a locked write of the table whenever a player changes it.
// And the start of a call whose caller is the last of a full database: the
// search for the caller's record, read in one pass as well.
#include <benchmark/benchmark.h>

#include <filesystem>
#include <string>

#include "records/high_scores.h"
#include "records/player_db.h"
#include "records/records.h"
#include "support/fakes.h"
#include "support/temp_dir.h"

namespace {

// A player file of `players` records, "Player 0" to "Player <players - 1>",
// their best scores in no order, or each higher than all before it.
void WriteDatabase(testing_support::TempWorkDir& work, std::int32_t players, bool rising = false) {
  std::filesystem::create_directory("data");
  std::string database;
  for (std::int32_t i = 0; i < players; ++i) {
    formats::PlayerRecord player;
    player.recordNo = static_cast<std::int16_t>(i);
    player.name = "Player " + std::to_string(i);
    player.bestScore = rising ? i : (i * 7919) % 100000;
    player.lastPlayed = "Never";
    const auto bytes = formats::PlayerToBytes(player);
    database.append(bytes.begin(), bytes.end());
  }
  work.Write("data/NIBBLET.DAT", database);
}

void BM_RebuildHighScoresFullDatabase(benchmark::State& state) {
  const auto players = static_cast<std::int32_t>(state.range(0));
  testing_support::TempWorkDir work;
  WriteDatabase(work, players, state.range(1) != 0);
  testing_support::DoorFixture fixture;
  records::Records recs;
  for (auto _ : state) records::RebuildHighScores(fixture.door, recs);
  state.SetItemsProcessed(state.iterations() * players);
}
BENCHMARK(BM_RebuildHighScoresFullDatabase)
    ->ArgNames({"players", "rising"})
    ->Args({32767, 0})
    ->Args({32767, 1})
    ->Unit(benchmark::kMillisecond);

void BM_FindTheLastCallerOfAFullDatabase(benchmark::State& state) {
  const auto players = static_cast<std::int32_t>(state.range(0));
  testing_support::TempWorkDir work;
  WriteDatabase(work, players);
  testing_support::DoorFixture fixture;
  fixture.door.session.callerName = "Player " + std::to_string(players - 1);
  for (auto _ : state) {
    records::Records recs;
    records::FindOrCreatePlayer(fixture.door, recs);
    benchmark::DoNotOptimize(recs.player.recordNo);
  }
  state.SetItemsProcessed(state.iterations() * players);
}
BENCHMARK(BM_FindTheLastCallerOfAFullDatabase)->Arg(32767)->Unit(benchmark::kMillisecond);

}  // namespace
