// The door fed by the real key decoder: what the sysop types at the local
// keyboard reaches the door's key wait as the PC keyboard gives it.
#include <gtest/gtest.h>

#include <string>

#include "console/key_decoder.h"
#include "os/program_end.h"
#include "support/fakes.h"
#include "sysop/key_wait.h"
#include "sysop/supervision.h"

namespace {

using testing_support::DoorFixture;

// Types `sent` through the decoder into the fake console's key queue.
void TypeThroughDecoder(DoorFixture& f, std::u32string_view sent) {
  console::TerminalKeyDecoder decoder;
  for (const char32_t c : sent) decoder.Feed(c);
  decoder.Lapse();
  while (const auto key = decoder.ReadKey()) f.console.keys.push_back(*key);
}

// A bare NUL (Ctrl-@) followed by A, C or Home is no hot key: were the NUL
// given alone, the next key would be taken as a scan code (A as F7, C as F9,
// G as Home).
TEST(LocalKeyboard, CtrlAtNeverMakesTheNextKeyAHotKey) {
  for (const char32_t next : {U'A', U'C', U'G', U'@'}) {
    DoorFixture f;
    const std::int16_t timeLimit = f.door.session.timeLimit;
    TypeThroughDecoder(f, std::u32string{U'\0', next});
    try {
      EXPECT_EQ(sysop::WaitKey(f.door), next);
    } catch (const os::ProgramEnd&) {
      ADD_FAILURE() << "the door ended at Ctrl-@ " << static_cast<char>(next);
    }
    EXPECT_EQ(f.door.session.timeLimit, timeLimit) << static_cast<char>(next);
    EXPECT_FALSE(f.door.supervision.helpShown) << static_cast<char>(next);
  }
}

// The sequences of other terminals reach the hot keys: F9 as the Linux
// console, PuTTY's SCO mode and xterm send it ends the door; Home as rxvt,
// tmux or xterm sends it shows the help.
TEST(LocalKeyboard, HotKeysFromEveryTerminalFamily) {
  for (const std::u32string_view f9 : {U"\x1b[20~", U"\x1b[U"}) {
    DoorFixture f;
    TypeThroughDecoder(f, f9);
    EXPECT_THROW(sysop::WaitKey(f.door), os::ProgramEnd);
  }
  for (const std::u32string_view home : {U"\x1b[7~", U"\x1b[1~", U"\x1b[H", U"\x1bOH"}) {
    DoorFixture f;
    TypeThroughDecoder(f, std::u32string(home) + U"x");
    EXPECT_EQ(sysop::WaitKey(f.door), 'x');
    EXPECT_TRUE(f.door.supervision.helpShown);
  }
}

}  // namespace
