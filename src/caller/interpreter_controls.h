// The bytes the local ANSI interpreter acts on instead of showing their
// glyph (outside a sequence): NUL, BEL, BS, TAB, LF, FF, CR, ESC and DEL.
// A caller's terminal acts on them too, so where a screen cell holds one of
// these glyphs a CP437 terminal is sent the nearest glyph it does show.
#pragma once

#include <array>
#include <cstdint>

namespace caller {

struct InterpreterControlByte {
  std::uint8_t byte;
  std::uint8_t cp437StandIn;  // what a CP437 terminal is sent for the glyph
};

inline constexpr std::array<InterpreterControlByte, 9> kInterpreterControls = {{
    {0, ' '},    // NUL shows as a blank
    {7, 249},    // bullet: small dot
    {8, 219},    // inverse bullet: full block
    {9, 'o'},    // circle
    {10, 219},   // inverse circle: full block
    {12, '+'},   // female sign
    {13, 14},    // note: double note
    {27, '<'},   // left arrow
    {127, 127},  // house: a CP437 terminal shows it
}};

// Whether the local interpreter acts on `ch` instead of showing its glyph.
constexpr bool InterpreterControl(std::uint8_t ch) {
  for (const auto& control : kInterpreterControls)
    if (control.byte == ch) return true;
  return false;
}

}  // namespace caller
