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

std::optional<std::uint8_t> DecodeGameKey(KeyDecoder& decoder, std::uint8_t byte,
                                          std::int64_t nowMs) {
  using State = KeyDecoder::State;
  // A terminal sends a key's sequence in one go; bytes that come this much
  // later are keys of their own.
  if (decoder.state != State::kText && nowMs - decoder.sequenceStartMs >= kKeySequenceLapseMs)
    decoder.state = State::kText;
  switch (decoder.state) {
    case State::kText:
      if (byte == kEscape) {
        decoder.state = State::kEscape;
        decoder.sequenceStartMs = nowMs;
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
      if (byte == kEscape) {
        decoder.sequenceStartMs = nowMs;
        return std::nullopt;
      }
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
  // Everything that has arrived is taken now, so that keys typed ahead wait
  // here, where a held key is one key and only the latest few count, and not
  // in the door's buffers, from where they would play out tick after tick.
  while (door::KeyWaiting(door)) {
    const bool local = door.console.KeyWaiting();
    const std::uint8_t byte = local ? ReadLocalGameKey(door) : door.caller.TakeChar().value_or(255);
    NoteActivity(door, game);
    // A local special key that the door acted on (a hot key) is no key here.
    if (local && byte == 0) continue;
    if (const auto key = DecodeGameKey(game.keys, byte, door.clock.MonotonicMs()))
      QueueGameKey(game.keysAhead, *key);
  }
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
  game.keys = {};
  // Local keys still go through the door, so the sysop's hot keys act.
  while (door.console.KeyWaiting()) door::ReadLocalKey(door);
  while (door.caller.TakeChar()) {
  }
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
