// What the sysop's terminal sends for a key, turned into PC keys: an
// ordinary key as its CP437 character, a special key as its scan code. The escape sequences of every common terminal family are
// known whatever TERM says, so a key means the same in xterm, the Linux
// console, rxvt, tmux, screen or PuTTY; a sequence nobody here knows is
// swallowed whole, and only an Esc with nothing after it is a lone Esc.
#pragma once

#include <cstdint>
#include <deque>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "console/pc_keys.h"

namespace console {

// Its policy, beside the grammar both decoders share (KeySequenceSplitter):
// an 8-bit CSI or SS3 is its 7-bit form; Esc and a letter is Alt with the
// letter (Alt-D the one the programs know); Esc Esc and a sequence is Alt
// with that key; a lone Esc lapses quickly, as the console's terminal sends
// a key's sequence in one write.
class TerminalKeyDecoder {
 public:
  // Adds a sequence the terminal's own description names (tried after the
  // standard ones); one that does not begin with Esc is ignored.
  void AddSequence(std::string_view sequence, PcKey key);

  // One character as the terminal sent it (UTF-8 already decoded).
  void Feed(char32_t character);
  // True while an escape sequence has begun and has not ended: the caller
  // waits briefly for the rest and calls Lapse() when nothing more comes.
  bool InSequence() const { return splitter_.InSequence(); }
  // Nothing followed within the wait: an Esc alone is a lone Esc (two, two),
  // anything longer is a cut sequence and is dropped.
  void Lapse();

  bool KeyWaiting() const { return !keys_.empty(); }
  // The next key, or none.
  std::optional<PcKey> ReadKey();

 private:
  void FeedText(char32_t character);
  // Esc (or Esc Esc) and then neither '[' nor 'O'.
  void FeedAfterEscape(char32_t character);
  // The sequence is complete: its key if it has one, else nothing.
  void Finish(const std::string& sequence);

  KeySequenceSplitter splitter_;
  std::vector<std::pair<std::string, PcKey>> extraSequences_;
  std::deque<PcKey> keys_;
};

}  // namespace console
