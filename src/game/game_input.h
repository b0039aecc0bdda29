// Keys and supervision while the game runs. The game polls for keys instead
// of waiting for them, so it makes the door's checks itself: carrier, the
// minutes left and inactivity. Besides the keypad digits it takes the
// cursor keys: the local arrows and the caller's ESC [ A..D and ESC O A..D
// stand for 8, 2, 6 and 4.
#pragma once

#include <cstdint>
#include <optional>

#include "door/door.h"
#include "game/game.h"

namespace game {

// A key when one is waiting (a cursor key as its digit), else nothing.
// Never waits.
std::optional<std::uint8_t> ReadGameKey(door::Door& door, Game& game);
// Feeds one byte to the cursor-key decoder; gives the key it completes.
std::optional<std::uint8_t> DecodeGameKey(KeyDecoder& decoder, std::uint8_t byte);
// Starts the inactivity count afresh (at a level start and after each key).
void NoteActivity(door::Door& door, Game& game);
// Ends the call on a lost carrier, used-up time or three idle minutes.
void SuperviseGame(door::Door& door, Game& game);

}  // namespace game
