// What an ANSI caller is sent in lean output (only the screen's changes) and
// in literal output (every byte the door writes), side by side: a level's
// first screen, a game tick, the wait for a first direction, the
// instructions' first page, the high-score table, the main menu; and the
// time one flush takes to find the changes of a whole window.
#include <benchmark/benchmark.h>

#include <array>
#include <cstdlib>
#include <deque>
#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>
#include <optional>
#include <string>

#include "caller/caller_screen.h"
#include "door/console_output.h"
#include "game/board_drawing.h"
#include "game/game.h"
#include "game/ghost_movement.h"
#include "game/maze_set.h"
#include "game/player_movement.h"
#include "maze/maze_file.h"
#include "records/records.h"
#include "screens/instructions_screen.h"
#include "screens/menu_screens.h"
#include "screens/table_screens.h"
#include "support/fakes.h"
#include "support/temp_dir.h"
#include "sysop/supervision.h"

namespace {

caller::OutputMode ModeOf(const benchmark::State& state) {
  return state.range(0) != 0 ? caller::OutputMode::kLean : caller::OutputMode::kLiteral;
}

void RemoteDoor(testing_support::DoorFixture& fixture, const benchmark::State& state) {
  fixture.MakeRemote();
  fixture.UseOutput(ModeOf(state));
}

// The first level of a game on `maze`.
void PlaceFirstLevel(game::Game& game, const maze::MazeLayout& maze) {
  game::PlaceMaze(game.board, maze);
  game.board.lives = 3;
  game.board.level = 1;
  game.chaseFactor = game::ChaseFactor(1);
  game.board.player.requested = game.board.player.moving = game::kLeft;
}

void PlaceDefaultMaze(game::Game& game) {
  PlaceFirstLevel(game, maze::ParseMaze(maze::DefaultMazeLines()));
}

// The bytes sent until the program first waits for a key (every wait is
// answered with a space so that the screen ends).
std::size_t BytesUntilFirstWait(testing_support::DoorFixture& fixture,
                                const std::function<void()>& show) {
  std::size_t bytes = 0;
  bool seen = false;
  fixture.clock.beforeWait = [&] {
    if (!seen) bytes = fixture.line->AllSent().size();
    seen = true;
  };
  fixture.clock.onWait = [&] {
    if (!fixture.console.KeyWaiting()) fixture.console.Type(" ");
  };
  show();
  fixture.clock.beforeWait = nullptr;
  fixture.clock.onWait = nullptr;
  return seen ? bytes : fixture.SentToCaller().size();
}

void BM_LevelFirstScreen(benchmark::State& state) {
  std::size_t bytes = 0;
  for (auto _ : state) {
    testing_support::DoorFixture fixture;
    RemoteDoor(fixture, state);
    records::Records recs;
    game::Game game(recs);
    PlaceDefaultMaze(game);
    game::DrawLevel(fixture.door, game);
    bytes = fixture.SentToCaller().size();
  }
  state.counters["bytes_to_caller"] = static_cast<double>(bytes);
}
BENCHMARK(BM_LevelFirstScreen)->ArgName("lean")->Arg(0)->Arg(1);

void BM_BytesPerGameTick(benchmark::State& state) {
  constexpr int kTicks = 1000;
  static constexpr char kTurns[] = "8462";
  double perTick = 0;
  for (auto _ : state) {
    testing_support::DoorFixture fixture;
    RemoteDoor(fixture, state);
    records::Records recs;
    game::Game game(recs);
    game.engine.seed(1996);
    PlaceDefaultMaze(game);
    game::DrawLevel(fixture.door, game);
    const std::size_t before = fixture.SentToCaller().size();
    for (int tick = 0; tick < kTicks; ++tick) {
      if (tick % 7 == 0) fixture.console.Type(std::string(1, kTurns[(tick / 7) % 4]));
      if (game.board.caught) {
        game::ResetActors(fixture.door, game);
        game.board.caught = false;
      }
      game::PlayerStep(fixture.door, game);
      if (!game.board.caught) game::GhostsTurn(fixture.door, game);
      if (game.board.dotsEaten == game.board.dotCount) PlaceDefaultMaze(game);
    }
    perTick = static_cast<double>(fixture.SentToCaller().size() - before) / kTicks;
  }
  state.counters["bytes_per_tick"] = perTick;
}
BENCHMARK(BM_BytesPerGameTick)->ArgName("lean")->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond);

// The stock first maze, as a sysop's door directory holds it.
maze::MazeLayout StockFirstMaze() {
  std::ifstream in(std::filesystem::path(NIBBLET_SOURCE_DIR) / "mazes" / "MAZE.1",
                   std::ios::binary);
  const std::string bytes{std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
  return maze::ParseMaze(maze::SplitMazeLines(bytes));
}

// A caller who plays: heads for the nearest dot by the shortest way that
// keeps clear of the ghosts and the cells next to them, or by any way when
// no such way is left.
std::optional<std::uint8_t> WayToNearestDot(const game::Game& game) {
  static constexpr std::uint8_t kWays[] = {game::kLeft, game::kRight, game::kUp, game::kDown};
  const game::Board& board = game.board;
  const auto nearGhost = [&](maze::Position cell) {
    for (const game::Ghost& ghost : board.ghosts)
      if (std::abs(ghost.position.column - cell.column) + std::abs(ghost.position.row - cell.row) <=
          1)
        return true;
    return false;
  };
  for (const bool shy : {true, false}) {
    std::array<std::array<std::uint8_t, maze::kMazeColumns>, maze::kMazeRows> firstWay{};
    std::deque<maze::Position> queue;
    const maze::Position start = board.player.position;
    for (const std::uint8_t way : kWays) {
      const maze::Position to = game::Step(start, way);
      if (game::CellAt(board, to.column, to.row) == game::kWall || (shy && nearGhost(to))) continue;
      auto& seen = firstWay[static_cast<std::size_t>(to.row)][static_cast<std::size_t>(to.column)];
      if (seen != 0) continue;
      seen = way;
      queue.push_back(to);
    }
    while (!queue.empty()) {
      const maze::Position at = queue.front();
      queue.pop_front();
      const std::uint8_t way =
          firstWay[static_cast<std::size_t>(at.row)][static_cast<std::size_t>(at.column)];
      if (game::CellAt(board, at.column, at.row) == game::kDot) return way;
      for (const std::uint8_t next : kWays) {
        const maze::Position to = game::Step(at, next);
        if (to == start || game::CellAt(board, to.column, to.row) == game::kWall ||
            (shy && nearGhost(to)))
          continue;
        auto& seen =
            firstWay[static_cast<std::size_t>(to.row)][static_cast<std::size_t>(to.column)];
        if (seen != 0) continue;
        seen = way;
        queue.push_back(to);
      }
    }
  }
  return std::nullopt;
}

// A whole level of the stock first maze played by the caller above, up to
// 600 ticks: the ghosts in different rows, the score and the dots left
// changing. Counts the ticks' bytes, not the level's first screen nor the
// redraw after a catch.
void BM_BytesPerTickPlayedLevel(benchmark::State& state) {
  constexpr int kMostTicks = 600;
  double perTick = 0;
  int ticks = 0;
  int dotsEaten = 0;
  for (auto _ : state) {
    testing_support::DoorFixture fixture;
    RemoteDoor(fixture, state);
    records::Records recs;
    game::Game game(recs);
    game.engine.seed(1996);
    PlaceFirstLevel(game, StockFirstMaze());
    game::DrawLevel(fixture.door, game);
    std::size_t tickBytes = 0;
    for (ticks = 0; ticks < kMostTicks && game.board.dotsEaten != game.board.dotCount; ++ticks) {
      if (game.board.caught) {
        game::ResetActors(fixture.door, game);
        sysop::Flush(fixture.door);
        game.board.caught = false;
      }
      if (const auto way = WayToNearestDot(game); way && *way != game.board.player.requested)
        fixture.console.Type(std::string(1, static_cast<char>(*way)));
      const std::size_t before = fixture.SentToCaller().size();
      game::PlayerStep(fixture.door, game);
      if (!game.board.caught) game::GhostsTurn(fixture.door, game);
      tickBytes += fixture.SentToCaller().size() - before;
    }
    perTick = static_cast<double>(tickBytes) / ticks;
    dotsEaten = game.board.dotsEaten;
  }
  state.counters["bytes_per_tick"] = perTick;
  state.counters["ticks"] = ticks;
  state.counters["dots_eaten"] = dotsEaten;
}
BENCHMARK(BM_BytesPerTickPlayedLevel)
    ->ArgName("lean")
    ->Arg(0)
    ->Arg(1)
    ->Unit(benchmark::kMillisecond);

// Ten seconds of the level waiting for its first direction, after its first
// drawing of the waiting glyph.
void BM_WaitForStartBytesPerSecond(benchmark::State& state) {
  constexpr std::int64_t kWaitMs = 10000;
  double perSecond = 0;
  for (auto _ : state) {
    testing_support::DoorFixture fixture;
    RemoteDoor(fixture, state);
    records::Records recs;
    game::Game game(recs);
    PlaceDefaultMaze(game);
    game::DrawLevel(fixture.door, game);
    std::size_t first = 0;
    std::int64_t firstMs = -1;
    fixture.clock.onWait = [&] {
      if (firstMs < 0) {
        firstMs = fixture.clock.ms;
        first = fixture.line->AllSent().size();
      }
      if (fixture.clock.ms - firstMs >= kWaitMs && !fixture.console.KeyWaiting())
        fixture.console.Type("4");
    };
    game::WaitForStart(fixture.door, game);
    fixture.clock.onWait = nullptr;
    // Up to the last redraw before the key: the key's own drawing is not waiting.
    const double seconds = static_cast<double>(fixture.clock.ms - firstMs) / 1000.0;
    perSecond = static_cast<double>(fixture.line->sent.size() - first) / seconds;
  }
  state.counters["bytes_per_second"] = perSecond;
}
BENCHMARK(BM_WaitForStartBytesPerSecond)->ArgName("lean")->Arg(0)->Arg(1);

void BM_InstructionsFirstPage(benchmark::State& state) {
  std::size_t bytes = 0;
  for (auto _ : state) {
    testing_support::DoorFixture fixture;
    RemoteDoor(fixture, state);
    records::Records recs;
    bytes = BytesUntilFirstWait(fixture, [&] { screens::InstructionsScreen(fixture.door, recs); });
  }
  state.counters["bytes_to_caller"] = static_cast<double>(bytes);
}
BENCHMARK(BM_InstructionsFirstPage)->ArgName("lean")->Arg(0)->Arg(1);

void BM_HighScoreTable(benchmark::State& state) {
  std::size_t bytes = 0;
  for (auto _ : state) {
    state.PauseTiming();
    testing_support::TempWorkDir work;
    std::filesystem::create_directory("data");
    state.ResumeTiming();
    testing_support::DoorFixture fixture;
    RemoteDoor(fixture, state);
    records::Records recs;
    bytes = BytesUntilFirstWait(fixture, [&] { screens::HighScoresScreen(fixture.door, recs); });
  }
  state.counters["bytes_to_caller"] = static_cast<double>(bytes);
}
BENCHMARK(BM_HighScoreTable)->ArgName("lean")->Arg(0)->Arg(1);

void BM_MainMenu(benchmark::State& state) {
  std::size_t bytes = 0;
  for (auto _ : state) {
    testing_support::DoorFixture fixture;
    RemoteDoor(fixture, state);
    bytes = BytesUntilFirstWait(fixture, [&] { screens::MainMenuScreen(fixture.door, true); });
  }
  state.counters["bytes_to_caller"] = static_cast<double>(bytes);
}
BENCHMARK(BM_MainMenu)->ArgName("lean")->Arg(0)->Arg(1);

// The changes of a whole window: a few cells a flush, as in a game tick
// (changed=6), or every cell (changed=1840).
void BM_FlushFindsChanges(benchmark::State& state) {
  const int changed = static_cast<int>(state.range(0));
  console::ScreenCells screen;
  for (int row = 1; row <= caller::kCallerRows; ++row)
    for (int column = 1; column <= caller::kCallerColumns; ++column)
      screen.Set(column, row, static_cast<std::uint8_t>(176 + (row + column) % 4),
                 static_cast<std::uint8_t>(1 + (row * 3 + column) % 15));
  caller::CallerScreen model;
  std::string out;
  caller::SendScreenChanges(model, screen, out);
  int turn = 0;
  for (auto _ : state) {
    ++turn;
    for (int i = 0; i < changed; ++i) {
      const int cell = (i * 7919 + turn * 13) % (caller::kCallerRows * caller::kCallerColumns);
      screen.Set(1 + cell % caller::kCallerColumns, 1 + cell / caller::kCallerColumns,
                 static_cast<std::uint8_t>('A' + turn % 26),
                 static_cast<std::uint8_t>(1 + turn % 15));
    }
    out.clear();
    caller::SendScreenChanges(model, screen, out);
    benchmark::DoNotOptimize(out.data());
  }
}
BENCHMARK(BM_FlushFindsChanges)->ArgName("changed")->Arg(0)->Arg(6)->Arg(1840);

}  // namespace
