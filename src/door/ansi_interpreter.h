// The local ANSI interpreter: turns the byte stream the caller receives into
// writes on the local screen cells, inside the window rows 1-23, as an ANSI
// terminal would. Its state is the sequence seen so far
// (door.output.escapeSoFar), which survives between texts, so a sequence
// split over two writes is completed by the second.
#pragma once

#include <cstdint>
#include <string_view>

#include "door/door.h"

namespace door {

// The text onto the screen cells only; nothing reaches the caller.
void LocalWrite(Door& door, std::string_view text);
void LocalWriteChar(Door& door, std::uint8_t ch);

}  // namespace door
