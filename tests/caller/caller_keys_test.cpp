// The caller's keys decoded once, at the edge: escape sequences become the
// PC key codes the local keyboard gives, a begun sequence lapses through the
// clock, and what the door's readers do with them.
#include "caller/caller_keys.h"

#include <gtest/gtest.h>

#include <string>

#include "caller/caller_stage.h"
#include "console/key_decoder.h"
#include "console/pc_keys.h"
#include "os/program_end.h"
#include "support/fakes.h"
#include "sysop/key_wait.h"
#include "sysop/supervision.h"

namespace {

namespace scan = console::scan;
using namespace std::string_literals;
using caller::kKeySequenceLapseMs;
using testing_support::DoorFixture;

// A key written as the PC keyboard gives it: a special key is 0 and its scan code.
std::string Special(std::uint8_t scanCode) {
  return {'\0', static_cast<char>(scanCode)};
}

std::string Drain(caller::CallerKeyDecoder& decoder) {
  std::string keys;
  while (const auto key = decoder.TakeKey()) {
    keys += static_cast<char>(key->character);
    if (key->character == 0) keys += static_cast<char>(key->scanCode);
  }
  return keys;
}

void Feed(caller::CallerKeyDecoder& decoder, std::string_view bytes, std::int64_t ms) {
  for (const char byte : bytes) decoder.Feed(static_cast<std::uint8_t>(byte), ms);
}

TEST(CallerKeyDecoder, SequencesBecomeThePcKeysOfTheLocalKeyboard) {
  struct Case {
    const char* name;
    std::string bytes;
    std::string keys;  // what the bytes give, in order
  };
  const Case cases[] = {
      {"plain keys pass", "8q \r\x7f\xe9", "8q \r\x7f\xe9"},
      {"CSI arrows", "\x1b[A\x1b[B\x1b[C\x1b[D",
       Special(scan::kUp) + Special(scan::kDown) + Special(scan::kRight) + Special(scan::kLeft)},
      {"SS3 arrows", "\x1bOA\x1bOB\x1bOC\x1bOD",
       Special(scan::kUp) + Special(scan::kDown) + Special(scan::kRight) + Special(scan::kLeft)},
      {"modified arrow", "\x1b[1;5A", Special(scan::kUp)},
      {"keys of other terminal families", "\x1b[1~\x1b[[A\x1b[V\x1bOH",
       Special(scan::kHome) + Special(scan::kF1) + Special(scan::kF10) + Special(scan::kHome)},
      {"unknown sequences give nothing", "\x1b[2~\x1b[24~\x1b[31m", ""},
      {"the keypad in application mode", "\x1bOx\x1bOM", "8\r"},
      {"a NUL is Ctrl-@", std::string("\0C", 2), Special(scan::kCtrlAt) + "C"},
      {"Esc and a letter are two keys, never Alt",
       "\x1b"
       "d",
       "\x1b"
       "d"},
      {"escape repeated", "\x1b\x1b[D", "\x1b" + Special(scan::kLeft)},
      {"a sequence cut by a control keeps the control", "\x1b[2\r", "\r"},
      {"a sequence cut by Esc starts again", "\x1b[2\x1b[A", Special(scan::kUp)},
      {"a flood of parameters is swallowed whole", "\x1b[" + std::string(100, '1') + "~8", "8"},
      {"the answer to a cursor-position request is no key", "a\x1b[24;80Rb", "ab"},
      {"8-bit introducers are CP437 letters",
       "\x9b"
       "A\x8f"
       "B",
       "\x9b"
       "A\x8f"
       "B"},
  };
  for (const auto& c : cases) {
    caller::CallerKeyDecoder decoder;
    Feed(decoder, c.bytes, 0);
    EXPECT_EQ(Drain(decoder), c.keys) << c.name;
    EXPECT_FALSE(decoder.InSequence()) << c.name;
  }
}

TEST(CallerKeyDecoder, AnAnswerTakesTheKeysBeforeItAndLeavesTheOthers) {
  caller::CallerKeyDecoder decoder;
  Feed(decoder, "x\x1b[12;40Ry\x1b[1;2Rz", 0);
  const auto first = decoder.TakeReport();
  ASSERT_TRUE(first.has_value());
  EXPECT_EQ(first->row, 12);
  EXPECT_EQ(first->column, 40);
  // Taking keys passes over an answer nobody waited for.
  EXPECT_EQ(Drain(decoder), "yz");
  EXPECT_FALSE(decoder.TakeReport().has_value());
  Feed(decoder, "k", 0);
  EXPECT_FALSE(decoder.TakeReport().has_value());  // no answer: the key stays
  EXPECT_EQ(Drain(decoder), "k");
}

TEST(CallerKeyDecoder, UnfinishedSequenceLapsesSoNoKeyIsEaten) {
  struct Case {
    const char* name;
    std::string first;     // bytes at 0 ms
    std::int64_t laterMs;  // when the rest comes
    std::string second;    // the rest
    std::string keys;      // what all the bytes give
  };
  const Case cases[] = {
      {"CSI cut short", "\x1b[", kKeySequenceLapseMs, "6", "6"},
      {"CSI with parameters cut short", "\x1b[1;", kKeySequenceLapseMs, "2", "2"},
      {"SS3 cut short", "\x1bO", kKeySequenceLapseMs, "8", "8"},
      {"escape cut short", "\x1b", kKeySequenceLapseMs, "[C", "\x1b[C"},
      {"lapsed escape then a whole key", "\x1b[", kKeySequenceLapseMs, "\x1b[D",
       Special(scan::kLeft)},
      {"slow but whole CSI", "\x1b[", kKeySequenceLapseMs - 1, "C", Special(scan::kRight)},
      {"slow but whole SS3", "\x1bO", kKeySequenceLapseMs - 1, "A", Special(scan::kUp)},
  };
  for (const auto& c : cases) {
    caller::CallerKeyDecoder decoder;
    Feed(decoder, c.first, 0);
    Feed(decoder, c.second, c.laterMs);
    EXPECT_EQ(Drain(decoder), c.keys) << c.name;
  }
}

TEST(CallerKeyDecoder, OnlyAnEscAloneLapsesToEscAndOnlyWhenItsTimeHasCome) {
  caller::CallerKeyDecoder decoder;
  EXPECT_FALSE(decoder.MsUntilLapse(0).has_value());
  Feed(decoder, "\x1b", 100);
  EXPECT_EQ(decoder.MsUntilLapse(100), kKeySequenceLapseMs);
  decoder.LapseIfDue(100 + kKeySequenceLapseMs - 1);
  EXPECT_FALSE(decoder.KeyWaiting());
  EXPECT_EQ(decoder.MsUntilLapse(100 + kKeySequenceLapseMs - 1), 1);
  decoder.LapseIfDue(100 + kKeySequenceLapseMs);
  EXPECT_EQ(Drain(decoder), "\x1b");
  EXPECT_FALSE(decoder.InSequence());
  // A cut sequence is no Esc.
  Feed(decoder, "\x1b[1", 1000);
  decoder.LapseIfDue(1000 + kKeySequenceLapseMs);
  EXPECT_EQ(Drain(decoder), "");
  EXPECT_FALSE(decoder.InSequence());
}

// A 0 never stands alone, so a reader that takes a scan code after it never
// takes the caller's next key for one.
TEST(CallerKeyDecoder, EveryZeroIsFollowedByItsScanCode) {
  std::string everything;
  for (int c = 0; c < 0x100; ++c) everything += static_cast<char>(c);
  everything += "\x1b[A\x1b[[A";
  caller::CallerKeyDecoder decoder;
  Feed(decoder, everything, 0);
  decoder.LapseIfDue(kKeySequenceLapseMs);
  const std::string keys = Drain(decoder);
  for (std::size_t i = 0; i < keys.size(); ++i) {
    if (keys[i] != 0) continue;
    ASSERT_LT(i + 1, keys.size());
    const auto scanCode = static_cast<std::uint8_t>(keys[++i]);
    EXPECT_TRUE(scanCode == scan::kCtrlAt || scanCode == scan::kUp || scanCode == scan::kF1)
        << int{scanCode};
  }
}

// The caller's arrow and the sysop's are one key: the same code from the
// caller stage, even split over two reads, as from the local terminal.
TEST(CallerStage, ACallersArrowSplitOverTwoReadsIsTheLocalArrow) {
  console::TerminalKeyDecoder local;
  for (const char32_t c : std::u32string_view(U"\x1b[A")) local.Feed(c);
  const auto localKey = local.ReadKey();
  ASSERT_TRUE(localKey && localKey->Special());
  const std::uint8_t localScanCode = localKey->scanCode;

  DoorFixture f;
  auto& line = f.MakeRemote();
  line.Receive("\x1b");
  EXPECT_FALSE(f.door.caller.TakeKey().has_value());
  f.clock.Advance(kKeySequenceLapseMs - 1);
  line.Receive("[A");
  const auto key = f.door.caller.TakeKey();
  ASSERT_TRUE(key.has_value());
  EXPECT_EQ(key->character, 0);
  EXPECT_EQ(key->scanCode, localScanCode);
  EXPECT_EQ(key->scanCode, scan::kUp);
}

// A lone Esc reaches the key wait once its lapse is over: the wait wakes for
// it and does not sleep on to the next minute.
TEST(CallerStage, ALoneEscReachesTheKeyWaitWhenItsLapseIsOver) {
  for (const auto charset : {caller::Charset::kCp437, caller::Charset::kUtf8}) {
    DoorFixture f;
    auto& line = f.MakeRemote();
    f.door.caller.UseCharset(charset);
    line.Receive("\x1b");
    EXPECT_EQ(sysop::WaitKey(f.door), 27);
    EXPECT_EQ(f.clock.ms, kKeySequenceLapseMs);
  }
}

// The caller's special keys reach the door's readers as 0, the NUL as well,
// and never act as the sysop's hot keys (F9 quits, F6 takes time, Home
// shows the help, F10 chats, Esc d would be Alt-D).
TEST(CallerStage, ACallersSpecialKeysAreNoHotKeys) {
  DoorFixture f;
  auto& line = f.MakeRemote();
  f.console.interactive = true;
  const auto timeLimit = f.door.session.timeLimit;
  line.Receive(
      "\x1b[20~\x1b[17~\x1b[H\x1b[21~\x1b"
      "d\0x"s);
  std::string keys;
  for (int i = 0; i < 8; ++i) keys += static_cast<char>(sysop::WaitKey(f.door));
  EXPECT_EQ(keys,
            "\0\0\0\0\x1b"
            "d\0x"s);
  EXPECT_EQ(f.door.session.timeLimit, timeLimit);
  EXPECT_FALSE(f.door.supervision.helpShown);
  EXPECT_FALSE(f.door.supervision.inChat);
}

}  // namespace
