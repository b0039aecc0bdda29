#include "game/ghost_movement.h"

#include <algorithm>
#include <cmath>
#include <cstddef>
#include <cstdint>

#include "game/board_drawing.h"
#include "game/game_pace.h"

namespace game {
namespace {

constexpr double kChaseStart = 0.3;
constexpr double kChaseStepPerLevel = 0.04;
constexpr double kChaseFloor = 0.1;
// A zero distance counts as this much, so that every ratio is defined.
constexpr double kZeroDistance = 0.1;
// The rows on which ghosts may cross the side edges.
constexpr int kCrossingRowTop = 4;
constexpr int kCrossingRowBottom = 20;
// The player's and the ghost's sides of the maze, and the thirds of its height.
constexpr int kLeftSideEnd = 9;
constexpr int kRightSideStart = 31;
constexpr int kTopThirdEnd = 9;
constexpr int kBottomThirdStart = 15;

bool OnCrossingRow(int row) {
  return row == kCrossingRowTop || row == kCrossingRowBottom;
}

Ghost& GhostNumber(Game& game, int k) {
  return game.board.ghosts[static_cast<std::size_t>(k - 1)];
}

std::optional<Position> CrossingFor(int ghostRow, std::int16_t column) {
  if (ghostRow < kTopThirdEnd) return Position{column, kCrossingRowTop};
  if (ghostRow > kBottomThirdStart) return Position{column, kCrossingRowBottom};
  return std::nullopt;
}

}  // namespace

double ChaseFactor(std::int32_t level) {
  const double factor = kChaseStart - kChaseStepPerLevel * level;
  return factor < kChaseFloor ? kChaseFloor : factor;
}

std::optional<Position> CrossEdgeTarget(const Game& game, int k) {
  const Position player = game.board.player.position;
  const Position ghost = game.board.ghosts[static_cast<std::size_t>(k - 1)].position;
  if (player.column < kLeftSideEnd && ghost.column > kRightSideStart)
    return CrossingFor(ghost.row, kMazeColumns);
  if (player.column > kRightSideStart && ghost.column < kLeftSideEnd)
    return CrossingFor(ghost.row, -1);
  return std::nullopt;
}

void ChooseDirection(Game& game, int k, int targetColumn, int targetRow) {
  Ghost& ghost = GhostNumber(game, k);
  double dx = targetColumn - ghost.position.column;
  if (dx == 0) dx = kZeroDistance;
  double dy = targetRow - ghost.position.row;
  if (dy == 0) dy = kZeroDistance;
  double q = std::fabs(dx / dy);
  if (q < 1) q = 1 / q;
  double p = 1 / (q + 1);
  if (game.chaseFactor > p) p = game.chaseFactor;
  const double r = NextRandom(game);
  const bool vertical = p < r ? std::fabs(dy) > std::fabs(dx) : std::fabs(dy) <= std::fabs(dx);
  if (vertical)
    ghost.direction = dy < 0 ? kGhostUp : kGhostDown;
  else
    ghost.direction = dx < 0 ? kGhostLeft : kGhostRight;
}

void MoveGhost(Game& game, int k) {
  Ghost& ghost = GhostNumber(game, k);
  std::int16_t& x = ghost.position.column;
  std::int16_t& y = ghost.position.row;
  switch (ghost.direction) {
    case kGhostRight:
      if (x < kMazeColumns - 2 || OnCrossingRow(y)) ++x;
      if (x == kMazeColumns) x = 0;
      break;
    case kGhostLeft:
      if (x > 1 || OnCrossingRow(y)) --x;
      if (x == -1) x = kMazeColumns - 1;
      break;
    case kGhostDown:
      if (y < kMazeRows) ++y;
      break;
    case kGhostUp:
      if (y > 1) --y;
      break;
    default:
      break;
  }
}

void GhostsTurn(door::Door& door, Game& game) {
  Board& board = game.board;
  DrawPlayer(door, game, board.player.position);
  for (int k = 1; k <= kGhostCount; ++k) {
    Ghost& ghost = GhostNumber(game, k);
    const Position target = CrossEdgeTarget(game, k).value_or(board.player.position);
    ChooseDirection(game, k, target.column, target.row);
    MoveGhost(game, k);
    if (CellAt(board, ghost.position.column, ghost.position.row) == kWall) {
      ghost.position = ghost.old;
    } else {
      RedrawCell(door, game, ghost.old);
      PlaceCursor(door, ghost.position);
      DrawGhost(door, k);
      ghost.old = ghost.position;
      if (board.player.position == ghost.position) board.caught = true;
    }
    GameDelay(door, game);
  }
}

}  // namespace game
