#include "game/player_movement.h"

#include <cstddef>
#include <string_view>

#include "door/console_output.h"
#include "game/board_drawing.h"
#include "game/game_input.h"
#include "game/game_pace.h"
#include "console/pc_colours.h"
#include "prompts/colour_writer.h"
#include "sysop/supervision.h"

namespace game {
namespace {

using console::kBlack;
constexpr int kPlayerForeground = console::kWhite;
constexpr std::string_view kWaitingGlyph = "\x11";  // ◄

bool IsDirection(std::uint8_t key) {
  return key == kUp || key == kDown || key == kLeft || key == kRight;
}

std::uint8_t UpperCase(std::uint8_t key) {
  return key >= 'a' && key <= 'z' ? static_cast<std::uint8_t>(key - 'a' + 'A') : key;
}

// The first ghost, in ghost order, drawn on `cell`.
bool GhostDrawnAt(const Board& board, Position cell) {
  for (const Ghost& ghost : board.ghosts)
    if (ghost.old == cell) return true;
  return false;
}

void EatDot(door::Door& door, Game& game, Position cell) {
  Board& board = game.board;
  AddPoints(door, game, 1);
  --board.dotsLeft;
  ShowScoreAndDots(door, game);
  board.cells[static_cast<std::size_t>(cell.row)][static_cast<std::size_t>(cell.column)] = kEmpty;
  ++board.dotsEaten;
}

// Blanks the glyph at the previous position and draws it at `cell`.
void MovePlayerGlyph(door::Door& door, Game& game, Position cell) {
  PlaceCursor(door, game.board.player.previous);
  DrawBlank(door);
  DrawPlayer(door, game, cell);
}

}  // namespace

void WaitForStart(door::Door& door, Game& game) {
  Player& player = game.board.player;
  NoteActivity(door, game);
  for (;;) {
    PlaceCursor(door, player.position);
    door::SetColour(door, kPlayerForeground, kBlack);
    prompts::WriteCoded(door, kWaitingGlyph);
    sysop::Delay(door, kStartRedrawMs);
    SuperviseGame(door, game);
    const auto key = ReadGameKey(door, game);
    if (!key || !IsDirection(*key)) continue;
    player.requested = player.moving = *key;
    PlaceCursor(door, player.position);
    DrawBlank(door);
    RestartGamePace(game);
    return;
  }
}

void PlayerStep(door::Door& door, Game& game) {
  Board& board = game.board;
  Player& player = board.player;
  if (const auto key = ReadGameKey(door, game)) {
    const std::uint8_t upper = UpperCase(*key);
    if (upper == 'Q') {
      board.caught = true;
      board.lives = 0;
      return;
    }
    if (IsDirection(upper)) player.requested = upper;
  }
  player.next = Step(player.position, player.requested);
  if (GhostDrawnAt(board, player.next)) {
    board.caught = true;
    RedrawCell(door, game, player.previous);
    player.position = player.next;
    return;
  }
  switch (CellAt(board, player.next.column, player.next.row)) {
    case kDot:
      player.moving = player.requested;
      EatDot(door, game, player.next);
      MovePlayerGlyph(door, game, player.next);
      player.position = player.previous = player.next;
      break;
    case kEmpty:
      player.moving = player.requested;
      MovePlayerGlyph(door, game, player.next);
      player.position = player.previous = player.next;
      break;
    default:
      ContinueStep(door, game);
      break;
  }
  GameDelay(door, game);
}

void ContinueStep(door::Door& door, Game& game) {
  Board& board = game.board;
  Player& player = board.player;
  player.position = Step(player.position, player.moving);
  if (GhostDrawnAt(board, player.position)) {
    board.caught = true;
    RedrawCell(door, game, player.previous);
    return;
  }
  switch (CellAt(board, player.position.column, player.position.row)) {
    case kDot:
      EatDot(door, game, player.position);
      MovePlayerGlyph(door, game, player.position);
      player.previous = player.position;
      break;
    case kEmpty:
      MovePlayerGlyph(door, game, player.position);
      player.previous = player.position;
      break;
    default:
      player.position = player.previous;
      break;
  }
  player.next = player.position;
}

void AddPoints(door::Door& door, Game& game, std::int32_t n) {
  Board& board = game.board;
  board.score += n;
  game.extraLifeCounter += n;
  if (game.extraLifeCounter >= game.records.stats.extraLifePoints) {
    ++board.lives;
    game.extraLifeCounter = 0;
    ShowLives(door, game);
  }
}

}  // namespace game
