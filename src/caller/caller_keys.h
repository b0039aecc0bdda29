// The caller's keys as the PC keyboard gives them. A caller's terminal sends
// its cursor and function keys as escape sequences (ESC [ A, ESC O A, ESC [
// 5 ~ ...); here, once, at the edge, they become the same PC key codes the
// local keyboard gives (0 and the scan code, or a typed character), so that
// the game, the menus and the chat see one kind of key from either side.
// The grammar and the sequences are those the local terminal's decoder
// knows (console::KeySequenceSplitter, console::StandardKeySequences); a
// sequence nobody here knows is swallowed whole. Its policy: unlike the
// sysop's keyboard, Esc followed by a letter is Esc and the letter, never an
// Alt key (a caller's Esc stays a key), and a lone Esc comes through once a
// begun sequence has waited kKeySequenceLapseMs for its rest; the answer to
// a cursor-position request is no key.
#pragma once

#include <cstdint>
#include <deque>
#include <optional>
#include <string>

#include "console/pc_keys.h"

namespace caller {

// How long a begun sequence waits for its rest. A terminal sends a key's
// sequence in one write, but a modem or the network may split it; half a
// second covers a split even on the slowest line (three bytes take 100 ms
// at 300 bps) and a short stall of the connection, yet an Esc pressed alone
// still comes through without a wait the caller would mind, and a key typed
// after a cut sequence is never taken for its end.
inline constexpr std::int64_t kKeySequenceLapseMs = 500;

// The terminal's answer to the cursor-position request (ESC [ row ; column
// R): where its cursor stood when the request reached it. It is no key.
struct CursorReport {
  int row = 0;
  int column = 0;
};

// What came from the caller's terminal, in the order it came: a key, or an
// answer to a cursor-position request.
struct CallerInput {
  console::PcKey key{};
  std::optional<CursorReport> report;
};

class CallerKeyDecoder {
 public:
  // One CP437 byte from the caller (UTF-8 already decoded), arrived at
  // `nowMs` on the monotonic clock. A sequence begun kKeySequenceLapseMs
  // or longer before lapses first.
  void Feed(std::uint8_t byte, std::int64_t nowMs);
  // A sequence that has waited kKeySequenceLapseMs for its rest ends: an Esc
  // alone comes through as Esc (27), a cut sequence is dropped.
  void LapseIfDue(std::int64_t nowMs);
  // How long until a begun sequence lapses; nothing when none has begun.
  std::optional<std::int64_t> MsUntilLapse(std::int64_t nowMs) const;
  bool InSequence() const { return splitter_.InSequence(); }

  // A key is waiting (answers to requests are no keys).
  bool KeyWaiting() const;
  // A key or an answer is waiting.
  bool InputWaiting() const { return !inputs_.empty(); }
  // The next key: {character, 0} for an ordinary key, {0, scan code} for a
  // special key; nothing when no key is waiting. Answers before it are
  // passed over: nobody asked for them any more.
  std::optional<console::PcKey> TakeKey();
  // The next key or answer, whichever came first.
  std::optional<CallerInput> TakeInput();
  // The first answer that has come, and with it every key that came before
  // it; nothing (and every key kept) when no answer has come.
  std::optional<CursorReport> TakeReport();
  // Forgets the keys not yet taken, keeping answers and a begun sequence.
  void DropKeys();
  // Forgets every key and answer not yet taken and a begun sequence.
  void Clear();

 private:
  void FeedText(std::uint8_t byte);
  // The sequence is complete: its key, if it stands for one.
  void Finish(const std::string& sequence);
  void Lapse();
  void PushKey(console::PcKey key);

  console::KeySequenceSplitter splitter_;  // the begun sequence, from its Esc
  std::int64_t sequenceStartMs_ = 0;
  std::deque<CallerInput> inputs_;
};

}  // namespace caller
