// What the sysop's terminal sends for a key, turned into the PC keyboard's
// key stream: an ordinary key as its CP437 byte, a special key as 0 followed
// by its scan code. The escape sequences of every common terminal family are
// known whatever TERM says, so a key means the same in xterm, the Linux
// console, rxvt, tmux, screen or PuTTY; a sequence nobody here knows is
// swallowed whole, and only an Esc with nothing after it is a lone Esc.
#pragma once

#include <cstdint>
#include <deque>
#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace console {

// A key a sequence stands for: a special key (character 0 and its scan code)
// or, for the keypad in application mode, an ordinary character.
struct PcKey {
  std::uint8_t character;
  std::uint8_t scanCode;
};

struct KeySequence {
  std::string_view sequence;
  PcKey key;
};

// The sequences the terminal families send for the keys the programs use.
std::span<const KeySequence> StandardKeySequences();

class TerminalKeyDecoder {
 public:
  // Adds a sequence the terminal's own description names (tried after the
  // standard ones); one that does not begin with Esc is ignored.
  void AddSequence(std::string_view sequence, PcKey key);

  // One character as the terminal sent it (UTF-8 already decoded).
  void Feed(char32_t character);
  // True while an escape sequence has begun and has not ended: the caller
  // waits briefly for the rest and calls Lapse() when nothing more comes.
  bool InSequence() const { return !sequence_.empty(); }
  // Nothing followed within the wait: an Esc alone is a lone Esc (two, two),
  // anything longer is a cut sequence and is dropped.
  void Lapse();

  bool KeyWaiting() const { return !keys_.empty(); }
  // The next byte of the PC key stream, or -1.
  int ReadKey();

 private:
  enum class State { kText, kEscape, kControlSequence, kLinuxFunctionKey, kSingleShift };

  void FeedText(char32_t character);
  void FeedEscape(char32_t character);
  void FeedControlSequence(char32_t character);
  void FeedSingleShift(char32_t character);
  void Append(char32_t character);
  // The sequence is complete: its key if it has one, else nothing.
  void Finish();
  // A character that cannot continue the sequence: the sequence is dropped
  // and the character starts afresh.
  void Abandon(char32_t character);
  void PushSpecial(std::uint8_t scanCode);
  void Reset();

  State state_ = State::kText;
  std::string sequence_;
  std::vector<std::pair<std::string, PcKey>> extraSequences_;
  std::deque<int> keys_;
};

}  // namespace console
