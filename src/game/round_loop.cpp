#include "game/round_loop.h"

#include <cstdint>
#include <string_view>

#include "door/console_output.h"
#include "game/board_drawing.h"
#include "game/game_input.h"
#include "game/ghost_movement.h"
#include "game/maze_set.h"
#include "game/player_movement.h"
#include "console/pc_colours.h"
#include "prompts/colour_writer.h"
#include "records/player_db.h"
#include "records/stats.h"
#include "screens/game_flow_screens.h"
#include "sysop/supervision.h"

namespace game {
namespace {

using console::kBlack;
constexpr int kDeathColour = console::kRed;
// The caught player shrinks away: a star, then ever smaller squares and dots.
constexpr std::string_view kDeathFrames[] = {"\b\xFE", "\b\xF9", "\b\xFA", "\b "};

// A level starts with no keys of the last level.
void ForgetKeys(Game& game) {
  game.keysAhead.clear();
}

void DeathAnimation(door::Door& door, Game& game) {
  PlaceCursor(door, game.board.player.position);
  door::SetColour(door, kDeathColour, kBlack);
  prompts::WriteCoded(door, "*");
  for (const auto frame : kDeathFrames) {
    sysop::Delay(door, kDeathFrameMs);
    prompts::WriteCoded(door, frame);
  }
}

// The player's scores and today's high are both on disk before the game-over
// pause, so a call that ends there (hang-up, the sysop's quit key, time up)
// keeps every result of the game.
void RecordGameResult(door::Door& door, Game& game) {
  formats::PlayerRecord& player = game.records.player;
  const double score = game.board.score;
  if (player.todayScore < score) player.todayScore = score;
  if (player.bestScore < player.todayScore) player.bestScore = player.todayScore;
  records::SavePlayer(door, player);
  records::RecordTodayHigh(door, game.records, score);
  if (game.board.score > game.bestFinishedScore) game.bestFinishedScore = game.board.score;
}

// Ticks until the level is cleared or the game is over; true when cleared.
bool PlayLevel(door::Door& door, Game& game) {
  Board& board = game.board;
  SetUpLevel(door, game);
  LoadMaze(door, game);
  DrawLevel(door, game);
  WaitForStart(door, game);
  for (;;) {
    SuperviseGame(door, game);
    if (!board.caught) PlayerStep(door, game);
    if (!board.caught) GhostsTurn(door, game);
    if (board.dotsEaten != board.dotCount && !board.caught) continue;
    if (board.caught) {
      LoseLife(door, game);
      if (game.gameOver) return false;
    } else {
      screens::LevelCompletedScreen(door);
      return true;
    }
  }
}

}  // namespace

void PlayGame(door::Door& door, Game& game) {
  CountMazes(game.mazes);
  const auto now = door.clock.Now();
  game.engine.seed(static_cast<std::uint32_t>(now.SecondsSinceMidnight() * 1000 +
                                              door.clock.MonotonicMs() % 1000));
  game.mazes.mazeNumber = 0;
  do {
    NewGame(door, game);
    PlayOneGame(door, game);
    prompts::FreshScreen(door);
    DiscardKeysAhead(door, game);
  } while (screens::PlayAgainScreen(door));
}

void PlayOneGame(door::Door& door, Game& game) {
  bool cleared = true;
  while (cleared) {
    cleared = PlayLevel(door, game);
    ++game.board.level;
  }
}

void NewGame(door::Door& door, Game& game) {
  Board& board = game.board;
  board.score = 0;
  game.extraLifeCounter = 0;
  board.lives = kStartingLives;
  board.level = 1;
  game.mazes.mazeNumber = 0;
  ForgetKeys(game);
  ++game.records.player.gamesToday;
  ++game.gamesStarted;
  records::SavePlayer(door, game.records.player);
  game.gameDelay = kGameDelayMs;
}

void SetUpLevel(door::Door& door, Game& game) {
  Board& board = game.board;
  game.gameOver = false;
  board.caught = false;
  NormalColour(door);
  prompts::FreshScreen(door);
  game.chaseFactor = ChaseFactor(board.level);
  ForgetKeys(game);
  board.player.requested = board.player.moving = kLeft;
  for (Ghost& ghost : board.ghosts) ghost.direction = kGhostRight;
}

void LoseLife(door::Door& door, Game& game) {
  Board& board = game.board;
  if (board.lives > 0) --board.lives;
  ShowLives(door, game);
  if (board.lives < 1) {
    RecordGameResult(door, game);
    game.gameOver = true;
    DiscardKeysAhead(door, game);
    screens::GameOverScreen(door);
    return;
  }
  DeathAnimation(door, game);
  board.caught = false;
  ResetActors(door, game);
  WaitForStart(door, game);
}

}  // namespace game
