#include "game/game_input.h"

#include <array>

#include "door/console_output.h"
#include "door/supervision.h"
#include "platform/local_console.h"

namespace game {
namespace {

constexpr std::uint8_t kEscape = 27;

constexpr std::array<door::LocalKeyAlias, 4> kArrowAliases = {{
    {platform::scan::kUp, kUp},
    {platform::scan::kDown, kDown},
    {platform::scan::kRight, kRight},
    {platform::scan::kLeft, kLeft},
}};

std::optional<std::uint8_t> ArrowDigit(std::uint8_t final) {
  switch (final) {
    case 'A':
      return kUp;
    case 'B':
      return kDown;
    case 'C':
      return kRight;
    case 'D':
      return kLeft;
    default:
      return std::nullopt;
  }
}

// The arrow table is set only while the game reads a local key, so that the
// arrows keep their ordinary meaning everywhere else.
std::uint8_t ReadLocalGameKey(door::Door& door) {
  door.localKeyAliases = kArrowAliases;
  try {
    const std::uint8_t key = door::ReadLocalKey(door);
    door.localKeyAliases = {};
    return key;
  } catch (...) {
    door.localKeyAliases = {};
    throw;
  }
}

}  // namespace

std::optional<std::uint8_t> DecodeGameKey(KeyDecoder& decoder, std::uint8_t byte) {
  using State = KeyDecoder::State;
  switch (decoder.state) {
    case State::kText:
      if (byte == kEscape) {
        decoder.state = State::kEscape;
        return std::nullopt;
      }
      return byte;
    case State::kEscape:
      if (byte == '[') {
        decoder.state = State::kControlSequence;
        return std::nullopt;
      }
      if (byte == 'O') {
        decoder.state = State::kSingleShift;
        return std::nullopt;
      }
      if (byte == kEscape) return std::nullopt;
      decoder.state = State::kText;
      return byte;
    case State::kControlSequence:
      // Parameters and intermediates (ESC [ 1 ; 5 A) run on to a final byte.
      if (byte >= 0x20 && byte <= 0x3F) return std::nullopt;
      decoder.state = State::kText;
      if (byte >= 0x40 && byte <= 0x7E) return ArrowDigit(byte);
      return byte;
    case State::kSingleShift:
      decoder.state = State::kText;
      return ArrowDigit(byte);
  }
  return std::nullopt;
}

std::optional<std::uint8_t> ReadGameKey(door::Door& door, Game& game) {
  // One call gives one key: the bytes of a cursor key that have already
  // arrived are taken together.
  while (door::KeyWaiting(door)) {
    const bool local = door.console.KeyWaiting();
    const std::uint8_t byte = local ? ReadLocalGameKey(door) : door::WaitKey(door);
    NoteActivity(door, game);
    // A local special key that the door acted on (a hot key) is no key here.
    if (local && byte == 0) return std::nullopt;
    if (auto key = DecodeGameKey(game.keys, byte)) return key;
    if (game.keys.state == KeyDecoder::State::kText) return std::nullopt;
  }
  return std::nullopt;
}

void NoteActivity(door::Door& door, Game& game) {
  game.lastKeyMs = door.clock.MonotonicMs();
}

void SuperviseGame(door::Door& door, Game& game) {
  door::CheckTermination(door);
  door::CheckCarrier(door);
  door::CheckTimeLeft(door);
  if (door.clock.MonotonicMs() - game.lastKeyMs >= door::kInactivityLimitSeconds * 1000LL)
    door::EndForInactivity(door);
  door::DrawStatusLine(door, false);
}

}  // namespace game
