// The door's one queue of keys, the key wait and the sysop's
// hot keys. Keys from both sides enter one queue (Door::keys), each with the
// side it came from: the sysop's keyboard first, then the caller's terminal.
// The sysop's hot keys (F6, F7, F9, F10 chat, Alt-D shell, Home, Ctrl-C) act
// where the sysop's keys enter it and never enter it themselves; a caller's
// keys never reach them.
#pragma once

#include <cstdint>
#include <optional>

#include "door/door.h"
#include "console/pc_keys.h"

namespace sysop {

// Takes what has come into the queue while it is empty: a key of the
// sysop's (a hot key acted on first), else the caller's next key. True when
// a key waits there. Never waits.
bool KeyWaiting(door::Door& door);
// The next key from either side with where it came from, or none. Never waits.
std::optional<door::DoorKey> TakeKey(door::Door& door);
// Waits for one key from either side and gives it as one byte: an ordinary
// key as its character, a special key from the caller (a cursor key, a NUL)
// as 0; the sysop's special keys that are no hot key are swallowed. May end
// the program.
std::uint8_t WaitKey(door::Door& door);
// Sends what the door has drawn so far and throws away the caller's keys
// typed before the caller saw it (the key that chose the door at the BBS,
// keys typed ahead while the BBS started it), so that none answers the next
// wait. A BBS that relays the door's output delivers it later than the door
// wrote it, so the door asks the caller's terminal: an ANSI caller is sent a
// cursor-position request after the picture, and every key before the
// terminal's answer was typed before the picture was shown. A terminal that
// did not answer at the call's start, or does not answer now, is given
// kTypeAheadFallbackMs instead.
void DiscardTypeAhead(door::Door& door);
inline constexpr int kTypeAheadFallbackMs = 250;
// Throws away every key typed so far on either side; the sysop's hot keys
// among them act.
void DiscardKeys(door::Door& door);
// The sysop's keys typed so far, for a wait that takes no keys: a hot key
// acts, any other is dropped.
void DropSysopKeys(door::Door& door);

}  // namespace sysop
