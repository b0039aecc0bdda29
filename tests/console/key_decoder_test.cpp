#include "console/key_decoder.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "console/local_console.h"

namespace {

namespace scan = console::scan;
using Keys = std::vector<int>;

Keys Special(std::uint8_t scanCode) {
  return {0, scanCode};
}

Keys operator+(Keys a, const Keys& b) {
  a.insert(a.end(), b.begin(), b.end());
  return a;
}

Keys Drain(console::TerminalKeyDecoder& decoder) {
  Keys keys;
  while (decoder.KeyWaiting()) keys.push_back(decoder.ReadKey());
  return keys;
}

// Feeds the terminal's characters one at a time; `lapse`: nothing follows
// them within the escape wait.
Keys Decode(console::TerminalKeyDecoder& decoder, std::u32string_view sent, bool lapse) {
  for (const char32_t c : sent) decoder.Feed(c);
  if (lapse) decoder.Lapse();
  return Drain(decoder);
}

Keys Decode(std::u32string_view sent, bool lapse = true) {
  console::TerminalKeyDecoder decoder;
  return Decode(decoder, sent, lapse);
}

struct SequenceCase {
  const char* terminal;
  std::u32string sent;
  Keys keys;
};

// What each terminal family sends for the keys the programs use, decoded the
// same whatever terminal description is in use (none here).
TEST(TerminalKeyDecoder, TheSequencesOfEveryTerminalFamily) {
  const SequenceCase cases[] = {
      // xterm, normal cursor mode.
      {"xterm", U"\x1b[A", Special(scan::kUp)},
      {"xterm", U"\x1b[B", Special(scan::kDown)},
      {"xterm", U"\x1b[C", Special(scan::kRight)},
      {"xterm", U"\x1b[D", Special(scan::kLeft)},
      {"xterm", U"\x1b[H", Special(scan::kHome)},
      {"xterm", U"\x1b[F", Special(scan::kEnd)},
      {"xterm", U"\x1b[5~", Special(scan::kPgUp)},
      {"xterm", U"\x1b[6~", Special(scan::kPgDn)},
      {"xterm", U"\x1b[3~", Special(scan::kDel)},
      {"xterm", U"\x1bOP", Special(scan::kF1)},
      {"xterm", U"\x1bOQ", Special(scan::kF2)},
      {"xterm", U"\x1bOR", Special(scan::kF3)},
      {"xterm", U"\x1b[17~", Special(scan::kF6)},
      {"xterm", U"\x1b[18~", Special(scan::kF7)},
      {"xterm", U"\x1b[20~", Special(scan::kF9)},
      {"xterm", U"\x1b[21~", Special(scan::kF10)},
      {"xterm",
       U"\x1b"
       U"d",
       Special(scan::kAltD)},
      // xterm, application cursor and keypad modes.
      {"xterm app", U"\x1bOA", Special(scan::kUp)},
      {"xterm app", U"\x1bOB", Special(scan::kDown)},
      {"xterm app", U"\x1bOC", Special(scan::kRight)},
      {"xterm app", U"\x1bOD", Special(scan::kLeft)},
      {"xterm app", U"\x1bOH", Special(scan::kHome)},
      {"xterm app", U"\x1bOF", Special(scan::kEnd)},
      {"xterm app", U"\x1bOx\x1bOr\x1bOt\x1bOv", {'8', '2', '4', '6'}},
      {"xterm app", U"\x1bOM\x1bOn", {'\r', '.'}},
      // VT220.
      {"vt220", U"\x1b[1~", Special(scan::kHome)},
      {"vt220", U"\x1b[4~", Special(scan::kEnd)},
      {"vt220", U"\x1b[17~\x1b[18~", Special(scan::kF6) + Special(scan::kF7)},
      // The Linux console.
      {"linux", U"\x1b[1~", Special(scan::kHome)},
      {"linux", U"\x1b[4~", Special(scan::kEnd)},
      {"linux", U"\x1b[[A", Special(scan::kF1)},
      {"linux", U"\x1b[[B", Special(scan::kF2)},
      {"linux", U"\x1b[[C", Special(scan::kF3)},
      {"linux", U"\x1b[[D\x1b[[E", {}},  // F4 and F5: no use, swallowed
      {"linux", U"\x1b[3~", Special(scan::kDel)},
      // rxvt.
      {"rxvt", U"\x1b[7~", Special(scan::kHome)},
      {"rxvt", U"\x1b[8~", Special(scan::kEnd)},
      {"rxvt", U"\x1b[11~", Special(scan::kF1)},
      {"rxvt", U"\x1b[12~", Special(scan::kF2)},
      {"rxvt", U"\x1b[13~", Special(scan::kF3)},
      {"rxvt", U"\x1b[7$\x1b[2^x", {'x'}},  // Shift-Home, Ctrl-Insert: swallowed
      {"rxvt", U"\x1b\x1b[A", {}},          // Alt-Up: swallowed, not an Esc
      // tmux and screen.
      {"tmux", U"\x1b[1~", Special(scan::kHome)},
      {"tmux", U"\x1b[4~", Special(scan::kEnd)},
      {"tmux", U"\x1bOA\x1b[A", Special(scan::kUp) + Special(scan::kUp)},
      {"screen", U"\x1bOP\x1b[20~", Special(scan::kF1) + Special(scan::kF9)},
      // PuTTY, default keyboard and its SCO mode.
      {"putty", U"\x1b[1~\x1b[4~", Special(scan::kHome) + Special(scan::kEnd)},
      {"putty", U"\x1b[11~\x1b[21~", Special(scan::kF1) + Special(scan::kF10)},
      {"putty sco", U"\x1b[M\x1b[N\x1b[O",
       Special(scan::kF1) + Special(scan::kF2) + Special(scan::kF3)},
      {"putty sco", U"\x1b[R\x1b[S\x1b[U\x1b[V",
       Special(scan::kF6) + Special(scan::kF7) + Special(scan::kF9) + Special(scan::kF10)},
      {"putty sco", U"\x1b[I\x1b[G", Special(scan::kPgUp) + Special(scan::kPgDn)},
      // 8-bit control sequence introducers.
      {"8-bit",
       U"\x9b"
       U"A\x8f"
       U"B",
       Special(scan::kUp) + Special(scan::kDown)},
  };
  for (const SequenceCase& c : cases) {
    // Whole, and split with a lapse nowhere: the same keys.
    EXPECT_EQ(Decode(c.sent, false), c.keys) << c.terminal;
    console::TerminalKeyDecoder decoder;
    for (const char32_t ch : c.sent) decoder.Feed(ch);
    EXPECT_FALSE(decoder.InSequence()) << c.terminal;
  }
}

struct StreamCase {
  const char* what;
  std::u32string sent;
  bool lapse;
  Keys keys;
};

TEST(TerminalKeyDecoder, OrdinaryKeysEscAndUnknownSequences) {
  const StreamCase cases[] = {
      {"letters", U"aZ9 ", false, {'a', 'Z', '9', ' '}},
      {"Enter, Tab, Backspace", U"\r\t\b", false, {13, 9, 8}},
      {"Del is the PC's Backspace", U"\x7f", false, {8}},
      {"a letter beyond ASCII as its CP437 byte", U"é▲", false, {0x82, 0x1E}},
      {"no CP437 glyph: nothing", U"€x", false, {'x'}},
      {"a lone Esc", U"\x1b", true, {27}},
      {"Esc twice", U"\x1b\x1b", true, {27, 27}},
      {"Esc, then Esc and Alt-D",
       U"\x1b\x1b"
       U"d",
       false,
       {27, 0, scan::kAltD}},
      {"Alt-D either case",
       U"\x1b"
       U"D",
       false, Special(scan::kAltD)},
      {"Alt with another key: dropped", U"\x1bx\x1b\r", false, {}},
      {"an unknown sequence whole", U"\x1b[15~q", false, {'q'}},
      {"a modified cursor key whole", U"\x1b[1;5A2", false, {'2'}},
      {"a modified xterm F1 whole", U"\x1bO2P4", false, {'4'}},
      {"a cut sequence is no Esc", U"\x1b[1", true, {}},
      {"Esc [ alone is no Esc", U"\x1b[", true, {}},
      {"Esc O alone is no Esc", U"\x1bO", true, {}},
      {"a sequence cut by a control keeps the control", U"\x1b[2\r", false, {13}},
      {"a sequence cut by Esc starts again", U"\x1b[2\x1b[A", false, Special(scan::kUp)},
      {"a flood of parameters is swallowed whole",
       U"\x1b[" + std::u32string(100, U'1') + U"~8",
       false,
       {'8'}},
  };
  for (const StreamCase& c : cases) EXPECT_EQ(Decode(c.sent, c.lapse), c.keys) << c.what;
}

TEST(TerminalKeyDecoder, ASequenceWaitsForItsRestAndOnlyAnEscAloneLapsesToEsc) {
  console::TerminalKeyDecoder decoder;
  decoder.Feed(0x1B);
  EXPECT_TRUE(decoder.InSequence());
  EXPECT_FALSE(decoder.KeyWaiting());
  decoder.Feed('[');
  decoder.Feed('4');
  EXPECT_TRUE(decoder.InSequence());
  EXPECT_FALSE(decoder.KeyWaiting());
  decoder.Feed('~');
  EXPECT_FALSE(decoder.InSequence());
  EXPECT_EQ(Drain(decoder), Special(scan::kEnd));
  // After a lapse the decoder starts afresh.
  EXPECT_EQ(Decode(decoder, U"\x1b", true), Keys{27});
  EXPECT_EQ(Decode(decoder, U"\x1b[6~", false), Special(scan::kPgDn));
}

TEST(TerminalKeyDecoder, TheTerminalDescriptionsOwnSequencesAreKnownToo) {
  console::TerminalKeyDecoder decoder;
  decoder.AddSequence("\x1b[24~", {0, scan::kF10});
  decoder.AddSequence("\x1bOw", {0, scan::kHome});  // the standard keypad 7 wins
  decoder.AddSequence("k", {0, scan::kF9});         // not a sequence: ignored
  EXPECT_EQ(Decode(decoder, U"\x1b[24~\x1bOwk", false), (Special(scan::kF10) + Keys{'7', 'k'}));
}

// Ctrl-@ types a NUL; the PC gives it as 0 with scan code 03h, so a 0 is
// never followed by the next typed key as if that were a scan code (Ctrl-@
// then C would otherwise be F9).
TEST(TerminalKeyDecoder, EveryZeroIsFollowedByItsScanCode) {
  EXPECT_EQ(Decode(std::u32string(U"\0C", 2), false), Special(scan::kCtrlAt) + Keys{'C'});
  std::u32string everything;
  for (char32_t c = 0; c < 0x100; ++c) everything += c;
  everything +=
      U"\x1b[A\x1b[[A\x1b"
      U"d";
  const Keys keys = Decode(everything);
  for (std::size_t i = 0; i < keys.size(); ++i) {
    if (keys[i] != 0) continue;
    ASSERT_LT(i + 1, keys.size());
    const int scanCode = keys[++i];
    EXPECT_TRUE(scanCode == scan::kCtrlAt || scanCode == scan::kUp || scanCode == scan::kF1 ||
                scanCode == scan::kAltD)
        << scanCode;
  }
}

}  // namespace
