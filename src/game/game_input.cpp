#include "game/game_input.h"

#include "caller/caller_stage.h"
#include "console/pc_keys.h"
#include "door/console_output.h"
#include "sysop/key_wait.h"
#include "sysop/supervision.h"

namespace game {
std::optional<std::uint8_t> GameKeyOf(console::PcKey key) {
  if (key.character == console::kEsc) return std::nullopt;
  if (key.character != 0) return key.character;
  switch (key.scanCode) {
    case console::scan::kUp:
      return kUp;
    case console::scan::kDown:
      return kDown;
    case console::scan::kRight:
      return kRight;
    case console::scan::kLeft:
      return kLeft;
    default:
      return std::nullopt;
  }
}

std::optional<std::uint8_t> ReadGameKey(door::Door& door, Game& game) {
  // Everything that has arrived is taken now, so that keys typed ahead wait
  // here, where a held key is one key and only the latest few count, and not
  // in the door's buffers, from where they would play out tick after tick.
  const int hotKeysBefore = door.supervision.hotKeysActed;
  while (const auto key = sysop::TakeKey(door)) {
    NoteActivity(door, game);
    if (const auto gameKey = GameKeyOf(key->key)) QueueGameKey(game.keysAhead, *gameKey);
  }
  // The sysop's hot key is a key too.
  if (door.supervision.hotKeysActed != hotKeysBefore) NoteActivity(door, game);
  if (game.keysAhead.empty()) return std::nullopt;
  const std::uint8_t key = game.keysAhead.front();
  game.keysAhead.pop_front();
  return key;
}

void QueueGameKey(std::deque<std::uint8_t>& keysAhead, std::uint8_t key) {
  const auto quits = [](std::uint8_t k) { return k == 'Q' || k == 'q'; };
  // Giving up is never put off behind keys typed before it, and nothing
  // typed after it counts: the game ends there.
  if (!keysAhead.empty() && quits(keysAhead.front())) return;
  if (quits(key)) {
    keysAhead.assign(1, key);
    return;
  }
  // Auto-repeat of a held key: the repeats add nothing.
  if (!keysAhead.empty() && keysAhead.back() == key) return;
  keysAhead.push_back(key);
  while (keysAhead.size() > kMostKeysAhead) keysAhead.pop_front();
}

void DiscardKeysAhead(door::Door& door, Game& game) {
  game.keysAhead.clear();
  sysop::DiscardKeys(door);
}

void NoteActivity(door::Door& door, Game& game) {
  game.lastKeyMs = door.clock.MonotonicMs();
}

void SuperviseGame(door::Door& door, Game& game) {
  sysop::CallWatch watch;
  watch.minutesLeft = true;
  watch.inactiveSinceMs = game.lastKeyMs;
  sysop::WatchTheCall(door, watch);
  sysop::DrawStatusLine(door, false);
}

}  // namespace game
