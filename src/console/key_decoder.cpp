#include "console/key_decoder.h"

#include <cstddef>

#include "console/cp437.h"
#include "console/local_console.h"

namespace console {
namespace {

constexpr char32_t kEsc = 0x1B;
constexpr char32_t kDel = 0x7F;
// The 8-bit forms of ESC [ and ESC O.
constexpr char32_t kEightBitCsi = 0x9B;
constexpr char32_t kEightBitSs3 = 0x8F;
// Longer than any key's sequence; what is longer is kept no further.
constexpr std::size_t kLongestSequence = 32;

constexpr PcKey Special(std::uint8_t scanCode) {
  return {0, scanCode};
}
constexpr PcKey Typed(char character) {
  return {static_cast<std::uint8_t>(character), 0};
}

// Who sends what. xterm: ESC [ in normal cursor mode, ESC O in application
// mode; VT220, the Linux console, tmux, screen and PuTTY (default): ESC [ n ~;
// rxvt: ESC [ 7 ~ and ESC [ 8 ~ for Home and End, and like PuTTY ESC [ 11 ~
// to ESC [ 14 ~ for F1-F4; the Linux console (and PuTTY's Linux mode): ESC [ [ A-E for
// F1-F5; PuTTY's SCO mode: a letter after ESC [ for each key.
constexpr KeySequence kStandardSequences[] = {
    // The cursor keys, both cursor modes.
    {"\x1b[A", Special(scan::kUp)},
    {"\x1bOA", Special(scan::kUp)},
    {"\x1b[B", Special(scan::kDown)},
    {"\x1bOB", Special(scan::kDown)},
    {"\x1b[C", Special(scan::kRight)},
    {"\x1bOC", Special(scan::kRight)},
    {"\x1b[D", Special(scan::kLeft)},
    {"\x1bOD", Special(scan::kLeft)},
    // Home and End.
    {"\x1b[H", Special(scan::kHome)},
    {"\x1bOH", Special(scan::kHome)},
    {"\x1b[1~", Special(scan::kHome)},
    {"\x1b[7~", Special(scan::kHome)},
    {"\x1b[F", Special(scan::kEnd)},
    {"\x1bOF", Special(scan::kEnd)},
    {"\x1b[4~", Special(scan::kEnd)},
    {"\x1b[8~", Special(scan::kEnd)},
    // The editing keys.
    {"\x1b[5~", Special(scan::kPgUp)},
    {"\x1b[I", Special(scan::kPgUp)},
    {"\x1b[6~", Special(scan::kPgDn)},
    {"\x1b[G", Special(scan::kPgDn)},
    {"\x1b[3~", Special(scan::kDel)},
    // F1-F3.
    {"\x1bOP", Special(scan::kF1)},
    {"\x1b[11~", Special(scan::kF1)},
    {"\x1b[[A", Special(scan::kF1)},
    {"\x1b[M", Special(scan::kF1)},
    {"\x1bOQ", Special(scan::kF2)},
    {"\x1b[12~", Special(scan::kF2)},
    {"\x1b[[B", Special(scan::kF2)},
    {"\x1b[N", Special(scan::kF2)},
    {"\x1bOR", Special(scan::kF3)},
    {"\x1b[13~", Special(scan::kF3)},
    {"\x1b[[C", Special(scan::kF3)},
    {"\x1b[O", Special(scan::kF3)},
    // F6, F7, F9 and F10.
    {"\x1b[17~", Special(scan::kF6)},
    {"\x1b[R", Special(scan::kF6)},
    {"\x1b[18~", Special(scan::kF7)},
    {"\x1b[S", Special(scan::kF7)},
    {"\x1b[20~", Special(scan::kF9)},
    {"\x1b[U", Special(scan::kF9)},
    {"\x1b[21~", Special(scan::kF10)},
    {"\x1b[V", Special(scan::kF10)},
    // Alt-D: Esc, then the letter.
    {"\x1b"
     "d",
     Special(scan::kAltD)},
    {"\x1b"
     "D",
     Special(scan::kAltD)},
    // The keypad in application mode, which a program before us may have
    // left on: the digits, Enter and the signs.
    {"\x1bOp", Typed('0')},
    {"\x1bOq", Typed('1')},
    {"\x1bOr", Typed('2')},
    {"\x1bOs", Typed('3')},
    {"\x1bOt", Typed('4')},
    {"\x1bOu", Typed('5')},
    {"\x1bOv", Typed('6')},
    {"\x1bOw", Typed('7')},
    {"\x1bOx", Typed('8')},
    {"\x1bOy", Typed('9')},
    {"\x1bOM", Typed('\r')},
    {"\x1bOn", Typed('.')},
    {"\x1bOk", Typed('+')},
    {"\x1bOm", Typed('-')},
    {"\x1bOj", Typed('*')},
    {"\x1bOo", Typed('/')},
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

void TerminalKeyDecoder::AddSequence(std::string_view sequence, PcKey key) {
  if (sequence.size() < 2 || sequence[0] != '\x1b') return;
  extraSequences_.emplace_back(std::string(sequence), key);
}

int TerminalKeyDecoder::ReadKey() {
  if (keys_.empty()) return -1;
  const int key = keys_.front();
  keys_.pop_front();
  return key;
}

void TerminalKeyDecoder::Feed(char32_t character) {
  if (character == kEightBitCsi || character == kEightBitSs3) {
    Feed(kEsc);
    Feed(character == kEightBitCsi ? U'[' : U'O');
    return;
  }
  switch (state_) {
    case State::kText:
      FeedText(character);
      break;
    case State::kEscape:
      FeedEscape(character);
      break;
    case State::kControlSequence:
      FeedControlSequence(character);
      break;
    case State::kLinuxFunctionKey:
      if (!IsFinal(character)) return Abandon(character);
      Append(character);
      Finish();
      break;
    case State::kSingleShift:
      FeedSingleShift(character);
      break;
  }
}

void TerminalKeyDecoder::Lapse() {
  if (state_ == State::kEscape)
    for (std::size_t i = 0; i < sequence_.size(); ++i) keys_.push_back(0x1B);
  Reset();
}

void TerminalKeyDecoder::FeedText(char32_t character) {
  if (character == kEsc) {
    sequence_ = "\x1b";
    state_ = State::kEscape;
  } else if (character == 0) {
    PushSpecial(scan::kCtrlAt);
  } else if (character == kDel) {
    keys_.push_back(8);  // the PC's Backspace
  } else if (character < 0x80) {
    keys_.push_back(static_cast<int>(character));
  } else {
    const int byte = Cp437FromUnicode(character);
    if (byte > 0) keys_.push_back(byte);
  }
}

void TerminalKeyDecoder::FeedEscape(char32_t character) {
  const bool alt = sequence_.size() > 1;  // Esc Esc: Alt with a key's sequence
  if (character == '[' || character == 'O') {
    Append(character);
    state_ = character == '[' ? State::kControlSequence : State::kSingleShift;
  } else if (alt) {
    // The first Esc stood alone; the second begins again.
    keys_.push_back(0x1B);
    sequence_ = "\x1b";
    FeedEscape(character);
  } else if (character == kEsc) {
    Append(character);
  } else {
    // Alt with a key: Alt-D is the one the programs know; the others are
    // dropped, never taken for Esc and a key.
    Append(character);
    Finish();
  }
}

void TerminalKeyDecoder::FeedControlSequence(char32_t character) {
  if (character == '[' && sequence_.back() == '[') {
    Append(character);
    state_ = State::kLinuxFunctionKey;
  } else if (IsParameter(character)) {
    Append(character);
  } else if (IsFinal(character)) {
    Append(character);
    Finish();
  } else {
    Abandon(character);
  }
}

void TerminalKeyDecoder::FeedSingleShift(char32_t character) {
  if (character >= 0x30 && character <= 0x3F) {
    Append(character);
  } else if (IsFinal(character)) {
    Append(character);
    Finish();
  } else {
    Abandon(character);
  }
}

void TerminalKeyDecoder::Append(char32_t character) {
  if (sequence_.size() < kLongestSequence) sequence_ += static_cast<char>(character);
}

void TerminalKeyDecoder::Finish() {
  const PcKey* key = nullptr;
  for (const auto& known : kStandardSequences)
    if (known.sequence == sequence_) {
      key = &known.key;
      break;
    }
  if (!key)
    for (const auto& [sequence, extra] : extraSequences_)
      if (sequence == sequence_) {
        key = &extra;
        break;
      }
  if (key && key->character != 0)
    keys_.push_back(key->character);
  else if (key && key->scanCode != 0)
    PushSpecial(key->scanCode);
  Reset();
}

void TerminalKeyDecoder::Abandon(char32_t character) {
  Reset();
  Feed(character);
}

void TerminalKeyDecoder::PushSpecial(std::uint8_t scanCode) {
  keys_.push_back(0);
  keys_.push_back(scanCode);
}

void TerminalKeyDecoder::Reset() {
  sequence_.clear();
  state_ = State::kText;
}

}  // namespace console
