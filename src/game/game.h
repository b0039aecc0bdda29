// The game's state for one Play: the board with its cells, actors and
// counters, the maze set, and the pacing and randomness of the game. One
// instance, owned by the caller of PlayGame (or by a test).
#pragma once

#include <array>
#include <cstdint>
#include <deque>
#include <functional>
#include <optional>
#include <random>
#include <string>
#include <vector>

#include "maze/maze_file.h"
#include "records/records.h"

namespace game {

// The board is made from a maze file; the game speaks its vocabulary.
using maze::CellGrid;
using maze::kDot;
using maze::kEmpty;
using maze::kGhostCount;
using maze::kMazeColumns;
using maze::kMazeRows;
using maze::kWall;
using maze::MazeLayout;
using maze::Position;

// The player's directions are the numeric keypad's digits.
inline constexpr std::uint8_t kUp = '8';
inline constexpr std::uint8_t kDown = '2';
inline constexpr std::uint8_t kLeft = '4';
inline constexpr std::uint8_t kRight = '6';

// A ghost's directions.
inline constexpr std::uint8_t kGhostRight = 1;
inline constexpr std::uint8_t kGhostLeft = 2;
inline constexpr std::uint8_t kGhostDown = 3;
inline constexpr std::uint8_t kGhostUp = 4;

inline constexpr int kGameDelayMs = 55;
inline constexpr int kStartRedrawMs = 75;
inline constexpr int kDeathFrameMs = 250;
inline constexpr std::int16_t kStartingLives = 3;

struct Player {
  Position start;
  Position position;
  Position previous;  // where the glyph was last drawn
  Position next;      // the cell being tried
  std::uint8_t requested = kLeft;
  std::uint8_t moving = kLeft;
};

struct Ghost {
  Position start;
  Position position;
  Position old;  // where the glyph was last drawn
  std::uint8_t direction = kGhostRight;
};

struct Board {
  CellGrid cells{};
  Player player;
  std::array<Ghost, kGhostCount> ghosts{};
  bool caught = false;
  std::int32_t score = 0;
  std::int16_t lives = 0;
  std::int32_t level = 1;
  std::int16_t dotCount = 0;
  std::int16_t dotsLeft = 0;
  std::int16_t dotsEaten = 0;
};

struct MazeSet {
  std::int16_t mazeCount = 1;
  std::int16_t mazeNumber = 0;  // 0 before a game's first level
};

// How many keys typed ahead the game keeps: a burst plays out in two ticks.
inline constexpr std::size_t kMostKeysAhead = 2;

// A maze of the set that a level passed over, and why: what the sysop is
// told at the end of the call, once per maze.
struct SkippedMaze {
  std::string fileName;  // "MAZE.3"
  std::string reason;    // "it has fewer than four ghosts"
};
using SkippedMazes = std::vector<SkippedMaze>;

struct Game {
  // `skipped`, when given, collects the mazes passed over; it belongs to the
  // call, which reports them when it ends.
  explicit Game(records::Records& callRecords, SkippedMazes* skipped = nullptr)
      : records(callRecords), skippedMazes(skipped) {}

  records::Records& records;
  SkippedMazes* skippedMazes;
  Board board;
  MazeSet mazes;
  std::int32_t extraLifeCounter = 0;  // points since the last extra life
  double chaseFactor = 0.26;
  std::int16_t gameDelay = kGameDelayMs;
  // The deadline the last game delay kept on the monotonic clock; none before
  // the first move of a start (game_pace.h).
  std::optional<std::int64_t> paceDeadlineMs;
  bool gameOver = false;
  // Games begun since the call started, and the best score of those that ended.
  std::int32_t gamesStarted = 0;
  std::int32_t bestFinishedScore = 0;

  // Uniform numbers in [0, 1); when empty, `engine` gives them. Tests set a
  // fixed source here.
  std::function<double()> random;
  std::mt19937 engine;

  // Keys read but not yet played, one a tick; at most kMostKeysAhead.
  std::deque<std::uint8_t> keysAhead;
  // When the caller last pressed a key in the game, for the inactivity limit.
  std::int64_t lastKeyMs = 0;
};

// The next uniform random number in [0, 1).
double NextRandom(Game& game);

}  // namespace game
