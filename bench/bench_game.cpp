// The game's output and pace: the bytes a caller receives for a level's
// first drawing and for each tick, and the tick period on the real clock.
#include <benchmark/benchmark.h>

#include <chrono>

#include "door/door.h"
#include "game/board_drawing.h"
#include "game/game.h"
#include "game/ghost_movement.h"
#include "game/maze_set.h"
#include "game/player_movement.h"
#include "maze/maze_file.h"
#include "os/clock.h"
#include "console/local_console.h"
#include "records/records.h"
#include "support/fakes.h"

namespace {

void PlaceDefaultMaze(game::Game& game) {
  game::PlaceMaze(game.board, maze::ParseMaze(maze::DefaultMazeLines()));
  game.board.lives = 3;
  game.board.level = 1;
  game.chaseFactor = game::ChaseFactor(1);
  game.board.player.requested = game.board.player.moving = game::kLeft;
}

// One tick as the game loop runs it; a caught player starts again from the
// start cells so that every tick moves the actors.
void Tick(door::Door& door, game::Game& game) {
  if (game.board.caught) {
    game::ResetActors(door, game);
    game.board.caught = false;
  }
  game::PlayerStep(door, game);
  if (!game.board.caught) game::GhostsTurn(door, game);
}

// A steering caller: a new direction every few ticks, from a fixed sequence.
void Steer(testing_support::FakeConsole& console, int tick) {
  static constexpr char kTurns[] = "8462";
  if (tick % 7 == 0) console.Type(std::string(1, kTurns[(tick / 7) % 4]));
}

void BM_DrawDefaultMazeFirstLevel(benchmark::State& state) {
  std::size_t bytes = 0;
  for (auto _ : state) {
    testing_support::DoorFixture fixture;
    auto& line = fixture.MakeRemote();
    records::Records recs;
    game::Game game(recs);
    PlaceDefaultMaze(game);
    game::DrawLevel(fixture.door, game);
    bytes = line.AllSent().size();
  }
  state.counters["bytes_to_caller"] = static_cast<double>(bytes);
}
BENCHMARK(BM_DrawDefaultMazeFirstLevel);

void BM_BytesPerTick(benchmark::State& state) {
  constexpr int kTicks = 1000;
  double perTick = 0;
  for (auto _ : state) {
    testing_support::DoorFixture fixture;
    auto& line = fixture.MakeRemote();
    records::Records recs;
    game::Game game(recs);
    game.engine.seed(1996);
    PlaceDefaultMaze(game);
    game::DrawLevel(fixture.door, game);
    const std::size_t before = line.AllSent().size();
    for (int tick = 0; tick < kTicks; ++tick) {
      Steer(fixture.console, tick);
      Tick(fixture.door, game);
      if (game.board.dotsEaten == game.board.dotCount) PlaceDefaultMaze(game);
    }
    perTick = static_cast<double>(line.AllSent().size() - before) / kTicks;
  }
  state.counters["bytes_per_tick"] = perTick;
}
BENCHMARK(BM_BytesPerTick)->Unit(benchmark::kMillisecond);

// The real pace: 100 ticks on the system clock in a local session with a
// headless console. The game's delays keep to deadlines on the clock, so
// the target is 5 x 55 ms per tick, within 1 %, whatever the output takes.
void BM_TickPeriodRealClock(benchmark::State& state) {
  constexpr int kTicks = 100;
  for (auto _ : state) {
    os::SystemClock clock;
    auto console = console::MakeHeadlessConsole();
    door::Door door(clock, *console);
    door.session.timeLimit = 60;
    records::Records recs;
    game::Game game(recs);
    game.engine.seed(1996);
    PlaceDefaultMaze(game);
    game::DrawLevel(door, game);
    const auto start = std::chrono::steady_clock::now();
    for (int tick = 0; tick < kTicks; ++tick) Tick(door, game);
    const std::chrono::duration<double, std::milli> took = std::chrono::steady_clock::now() - start;
    const double mean = took.count() / kTicks;
    state.counters["mean_tick_ms"] = mean;
    state.counters["off_275ms_percent"] = (mean - 275.0) / 275.0 * 100.0;
  }
}
BENCHMARK(BM_TickPeriodRealClock)->Iterations(1)->Unit(benchmark::kMillisecond);

}  // namespace
