#include "game/game_pace.h"

#include "sysop/supervision.h"

namespace game {

void GameDelay(door::Door& door, Game& game) {
  const std::int64_t deadline = game.paceDeadlineMs ? *game.paceDeadlineMs + game.gameDelay
                                                    : door.clock.MonotonicMs() + game.gameDelay;
  game.paceDeadlineMs = sysop::DelayUntil(door, deadline, game.gameDelay);
}

void RestartGamePace(Game& game) {
  game.paceDeadlineMs.reset();
}

}  // namespace game
