// The end of a call: the minutes left stored, the top-ten bulletin written,
// the version shown, and back to the BBS with an exit code.
#pragma once

#include <cstdint>

#include "call/call.h"
#include "door/door.h"

namespace call {

// Exit code after a normal call, and when a caller without ANSI declined.
inline constexpr int kExitNormal = 0;
inline constexpr int kExitNoAnsi = 100;

// The minutes not used in this call stay the player's for later calls today.
void StoreMinutesLeft(door::Door& door, Call& call);
[[noreturn]] void EndOfCall(door::Door& door, Call& call, std::int16_t exitCode);
void ShowVersion(door::Door& door);

}  // namespace call
