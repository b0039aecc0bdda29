// Keys and supervision while the game runs. The game polls for keys instead
// of waiting for them, so it makes the door's checks itself: carrier, the
// minutes left and inactivity. Besides the keypad digits it takes the
// cursor keys, from either side as the PC keyboard gives them (the caller
// stage has decoded the caller's sequences): they stand for 8, 2, 6 and 4.
#pragma once

#include <cstdint>
#include <deque>
#include <optional>

#include "door/door.h"
#include "game/game.h"
#include "console/key_decoder.h"

namespace game {

// Takes every key that has arrived into the game's keys ahead and gives the
// first of them (a cursor key as its digit), or nothing. Never waits. Keys
// typed at a human pace come one a tick, as they were typed.
std::optional<std::uint8_t> ReadGameKey(door::Door& door, Game& game);
// Adds a key to the keys ahead: a repeat of the last one is dropped, only the
// latest kMostKeysAhead are kept, and "Q" goes before all the others and
// shuts out the keys after it.
void QueueGameKey(std::deque<std::uint8_t>& keysAhead, std::uint8_t key);
// Drops every key typed so far, in the game and in the door's buffers, so
// that a question or a pause is answered only by a key typed after it.
void DiscardKeysAhead(door::Door& door, Game& game);
// The game's key for a key from either side: a cursor key is its digit; Esc
// and every other special key (a hot key the door acted on too) is none.
std::optional<std::uint8_t> GameKeyOf(console::PcKey key);
// Starts the inactivity count afresh (at a level start and after each key).
void NoteActivity(door::Door& door, Game& game);
// Ends the call on a lost carrier, used-up time or three idle minutes.
void SuperviseGame(door::Door& door, Game& game);

}  // namespace game
