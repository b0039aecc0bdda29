// The one supervised key wait and the sysop's hot keys: every key the door
// waits for comes through here, from the local keyboard or the caller, and
// the hot keys (F6, F7, F9, F10 chat, Alt-D shell, Home) act here, on the
// local keyboard only.
#pragma once

#include <cstdint>

#include "door/door.h"
#include "console/key_decoder.h"

namespace door {

// One key from the local keyboard or one byte from the caller; may end the program.
std::uint8_t WaitKey(Door& door);
// Sends what the door has drawn so far and throws away the caller's keys
// typed before the caller saw it (the key that chose the door at the BBS,
// keys typed ahead while the BBS started it), so that none answers the next
// wait. A BBS that relays the door's output delivers it later than the door
// wrote it, so the door asks the caller's terminal: an ANSI caller is sent a
// cursor-position request after the picture, and every key before the
// terminal's answer was typed before the picture was shown. A terminal that
// did not answer at the call's start, or does not answer now, is given
// kTypeAheadFallbackMs instead.
void DiscardTypeAhead(Door& door);
inline constexpr int kTypeAheadFallbackMs = 250;
// One local key as the PC keyboard gives it: {character, 0}, or {0, scan
// code} for a special key. A hot key is acted on here and gives {0, 0}.
console::PcKey ReadLocalPcKey(Door& door);
// One local key; a special key gives 0 (a hot key is acted on first). Only
// the local keyboard reaches the hot keys: a caller's keys never do.
std::uint8_t ReadLocalKey(Door& door);

}  // namespace door
