#include "game/game.h"

namespace game {

double NextRandom(Game& game) {
  if (game.random) return game.random();
  return std::uniform_real_distribution<double>(0.0, 1.0)(game.engine);
}

}  // namespace game
