#include "console/pc_keys.h"

namespace console {
namespace {

// Longer than any key's sequence; what is longer is kept no further.
constexpr std::size_t kLongestSequence = 32;

// Who sends what. xterm: ESC [ in normal cursor mode, ESC O in application
// mode; VT220, the Linux console, tmux, screen and PuTTY (default): ESC [ n ~;
// rxvt: ESC [ 7 ~ and ESC [ 8 ~ for Home and End, and like PuTTY ESC [ 11 ~
// to ESC [ 14 ~ for F1-F4; the Linux console (and PuTTY's Linux mode): ESC [ [ A-E for
// F1-F5; PuTTY's SCO mode: a letter after ESC [ for each key.
constexpr KeySequence kStandardSequences[] = {
    // The cursor keys, both cursor modes.
    {"\x1b[A", SpecialKey(scan::kUp)},
    {"\x1bOA", SpecialKey(scan::kUp)},
    {"\x1b[B", SpecialKey(scan::kDown)},
    {"\x1bOB", SpecialKey(scan::kDown)},
    {"\x1b[C", SpecialKey(scan::kRight)},
    {"\x1bOC", SpecialKey(scan::kRight)},
    {"\x1b[D", SpecialKey(scan::kLeft)},
    {"\x1bOD", SpecialKey(scan::kLeft)},
    // Home and End.
    {"\x1b[H", SpecialKey(scan::kHome)},
    {"\x1bOH", SpecialKey(scan::kHome)},
    {"\x1b[1~", SpecialKey(scan::kHome)},
    {"\x1b[7~", SpecialKey(scan::kHome)},
    {"\x1b[F", SpecialKey(scan::kEnd)},
    {"\x1bOF", SpecialKey(scan::kEnd)},
    {"\x1b[4~", SpecialKey(scan::kEnd)},
    {"\x1b[8~", SpecialKey(scan::kEnd)},
    // The editing keys.
    {"\x1b[5~", SpecialKey(scan::kPgUp)},
    {"\x1b[I", SpecialKey(scan::kPgUp)},
    {"\x1b[6~", SpecialKey(scan::kPgDn)},
    {"\x1b[G", SpecialKey(scan::kPgDn)},
    {"\x1b[3~", SpecialKey(scan::kDel)},
    // F1-F3.
    {"\x1bOP", SpecialKey(scan::kF1)},
    {"\x1b[11~", SpecialKey(scan::kF1)},
    {"\x1b[[A", SpecialKey(scan::kF1)},
    {"\x1b[M", SpecialKey(scan::kF1)},
    {"\x1bOQ", SpecialKey(scan::kF2)},
    {"\x1b[12~", SpecialKey(scan::kF2)},
    {"\x1b[[B", SpecialKey(scan::kF2)},
    {"\x1b[N", SpecialKey(scan::kF2)},
    {"\x1bOR", SpecialKey(scan::kF3)},
    {"\x1b[13~", SpecialKey(scan::kF3)},
    {"\x1b[[C", SpecialKey(scan::kF3)},
    {"\x1b[O", SpecialKey(scan::kF3)},
    // F6, F7, F9 and F10.
    {"\x1b[17~", SpecialKey(scan::kF6)},
    {"\x1b[R", SpecialKey(scan::kF6)},
    {"\x1b[18~", SpecialKey(scan::kF7)},
    {"\x1b[S", SpecialKey(scan::kF7)},
    {"\x1b[20~", SpecialKey(scan::kF9)},
    {"\x1b[U", SpecialKey(scan::kF9)},
    {"\x1b[21~", SpecialKey(scan::kF10)},
    {"\x1b[V", SpecialKey(scan::kF10)},
    // Alt-D: Esc, then the letter.
    {"\x1b"
     "d",
     SpecialKey(scan::kAltD)},
    {"\x1b"
     "D",
     SpecialKey(scan::kAltD)},
    // The keypad in application mode, which a program before us may have
    // left on: the digits, Enter and the signs.
    {"\x1bOp", TypedKey('0')},
    {"\x1bOq", TypedKey('1')},
    {"\x1bOr", TypedKey('2')},
    {"\x1bOs", TypedKey('3')},
    {"\x1bOt", TypedKey('4')},
    {"\x1bOu", TypedKey('5')},
    {"\x1bOv", TypedKey('6')},
    {"\x1bOw", TypedKey('7')},
    {"\x1bOx", TypedKey('8')},
    {"\x1bOy", TypedKey('9')},
    {"\x1bOM", TypedKey('\r')},
    {"\x1bOn", TypedKey('.')},
    {"\x1bOk", TypedKey('+')},
    {"\x1bOm", TypedKey('-')},
    {"\x1bOj", TypedKey('*')},
    {"\x1bOo", TypedKey('/')},
};

bool IsParameter(char32_t c) {
  return c >= 0x20 && c <= 0x3F && c != '$';
}

bool IsFinal(char32_t c) {
  return (c >= 0x40 && c <= 0x7E) || c == '$';  // rxvt ends a shifted key with '$'
}

}  // namespace

std::span<const KeySequence> StandardKeySequences() {
  return kStandardSequences;
}

std::optional<PcKey> StandardKeyOf(std::string_view sequence) {
  for (const auto& known : kStandardSequences)
    if (known.sequence == sequence) return known.key;
  return std::nullopt;
}

KeySequenceSplitter::Step KeySequenceSplitter::Feed(char32_t character) {
  switch (state_) {
    case State::kText:
      if (character != kEsc) return Step::kText;
      sequence_.assign(1, static_cast<char>(kEsc));
      state_ = State::kEscape;
      return Step::kGoesOn;
    case State::kEscape:
      if (character != '[' && character != 'O') return Step::kNoIntroducer;
      Append(character);
      state_ = character == '[' ? State::kControlSequence : State::kSingleShift;
      return Step::kGoesOn;
    case State::kControlSequence:
      if (character == '[' && sequence_.back() == '[') {
        Append(character);
        state_ = State::kLinuxFunctionKey;
        return Step::kGoesOn;
      }
      if (IsParameter(character)) {
        Append(character);
        return Step::kGoesOn;
      }
      break;
    case State::kSingleShift:
      if (character >= 0x30 && character <= 0x3F) {
        Append(character);
        return Step::kGoesOn;
      }
      break;
    case State::kLinuxFunctionKey:
      break;
  }
  if (!IsFinal(character)) {
    Clear();
    return Step::kBroken;
  }
  sequence_ += static_cast<char>(character);
  state_ = State::kText;
  return Step::kComplete;
}

std::string KeySequenceSplitter::Take() {
  std::string sequence = std::move(sequence_);
  Clear();
  return sequence;
}

void KeySequenceSplitter::Clear() {
  sequence_.clear();
  state_ = State::kText;
}

void KeySequenceSplitter::Append(char32_t character) {
  if (sequence_.size() < kLongestSequence) sequence_ += static_cast<char>(character);
}

}  // namespace console
