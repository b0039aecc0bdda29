// What the caller's bytes can do in the split-screen chat: a byte the local
// interpreter would act on shows as its glyph on both screens (an escape
// sequence neither clears nor recolours the sysop's screen), and a NUL shows
// nothing and leaves the caller's cursor where it was.
#include <gtest/gtest.h>

#include <string>

#include "caller/caller_screen.h"
#include "caller/caller_stage.h"
#include "interrupted_call.h"
#include "console/cp437.h"
#include "screens/screen_checks.h"
#include "sysop/chat_mode.h"

namespace {

using door_test::Caller;
using door_test::Look;
using door_test::PlayWhenIdle;
using door_test::RunWaitKey;
using door_test::Sysop;
using screens_test::CallerTerminal;
using testing_support::DoorFixture;

constexpr auto kF10 = console::scan::kF10;

struct ControlCase {
  const char* name;
  std::string bytes;   // what the caller types between "x" and "y"
  std::uint8_t glyph;  // the control byte shown as a glyph, in column 2
  int columnOfY;
};

TEST(SplitScreenChat, TheCallersControlBytesShowAsGlyphsOnBothScreens) {
  const ControlCase cases[] = {
      {"escape", "\x1b", 27, 3},  {"escape and a letter", "\x1bz", 27, 4},
      {"bell", "\a", 7, 3},       {"tab", "\t", 9, 3},
      {"line feed", "\n", 10, 3}, {"delete", "\x7f", 127, 3},
  };
  for (const bool utf8 : {false, true}) {
    for (const ControlCase& c : cases) {
      SCOPED_TRACE(std::string(c.name) + (utf8 ? " (UTF-8)" : " (CP437)"));
      DoorFixture f;
      f.MakeRemote();
      if (utf8) f.door.caller.UseCharset(caller::Charset::kUtf8);
      f.console.Special(kF10);
      bool looked = false;
      PlayWhenIdle(f, {Sysop("Hi"), Caller("x" + c.bytes + "y"), Look([&] {
                         looked = true;
                         const auto& s = f.door.screen;
                         // The sysop's screen: nothing cleared, the glyph in the caller's colour.
                         EXPECT_EQ(f.RowTrimmed(1), "Hi");
                         EXPECT_EQ(s.CharAt(1, 11), 0xCD);
                         EXPECT_EQ(s.CharAt(2, 12), c.glyph);
                         EXPECT_EQ(s.AttrAt(2, 12), 11);
                         EXPECT_EQ(s.CharAt(c.columnOfY, 12), 'y');
                         EXPECT_EQ(s.AttrAt(c.columnOfY, 12), 11);
                         EXPECT_EQ(s.cursorColumn, c.columnOfY + 1);
                         EXPECT_EQ(s.cursorRow, 12);
                         EXPECT_EQ(f.console.beeps, 0);
                         // The caller's terminal: the same picture, the glyph as that
                         // terminal shows it.
                         sysop::Flush(f.door);
                         CallerTerminal caller(utf8);
                         caller.Receive(f.line->AllSent());
                         std::string shown;
                         (utf8 ? caller::Utf8Glyph : caller::Cp437Glyph)(c.glyph, shown);
                         const char32_t glyph =
                             utf8 ? console::kCp437ToUnicode[c.glyph]
                                  : console::kCp437ToUnicode[static_cast<std::uint8_t>(shown[0])];
                         EXPECT_EQ(caller.At(1, 1).glyph, U'H');
                         EXPECT_EQ(caller.At(1, 11).glyph, U'═');
                         EXPECT_EQ(caller.At(2, 12).glyph, glyph);
                         EXPECT_EQ(caller.At(2, 12).foreground, 11);
                         EXPECT_EQ(caller.At(c.columnOfY, 12).glyph, U'y');
                         EXPECT_EQ(caller.At(c.columnOfY, 12).foreground, 11);
                         EXPECT_EQ(caller.CursorColumn(), c.columnOfY + 1);
                         EXPECT_EQ(caller.CursorRow(), 12);
                       }),
                       Sysop("\x1b"), Sysop("q")});
      EXPECT_EQ(RunWaitKey(f).key, 'q');
      EXPECT_TRUE(looked);
    }
  }
}

TEST(SplitScreenChat, ACallersNulIsIgnored) {
  DoorFixture f;
  f.MakeRemote();
  f.console.Special(kF10);
  bool looked = false;
  PlayWhenIdle(f, {Caller(std::string("a\0b", 3)), Sysop("s"), Caller("c"), Look([&] {
                     looked = true;
                     EXPECT_EQ(f.RowTrimmed(12), "abc");
                     EXPECT_EQ(f.door.screen.cursorColumn, 4);
                     EXPECT_EQ(
                         screens_test::DifferencesFromCaller(f.door.screen, f.line->AllSent()), "");
                   }),
                   Sysop("\x1b"), Sysop("q")});
  EXPECT_EQ(RunWaitKey(f).key, 'q');
  EXPECT_TRUE(looked);
}

// A caller's escape sequence is a key or nothing, never text: it neither
// clears nor recolours the sysop's screen, and it shows nothing.
TEST(SplitScreenChat, TheCallersEscapeSequencesTypeNothing) {
  for (const std::string sequence : {"\x1b[2J", "\x1b[31m", "\x1b[A"}) {
    SCOPED_TRACE(sequence.substr(1));
    DoorFixture f;
    f.MakeRemote();
    f.console.Special(kF10);
    bool looked = false;
    PlayWhenIdle(f, {Sysop("Hi"), Caller("x" + sequence + "y"), Look([&] {
                       looked = true;
                       EXPECT_EQ(f.RowTrimmed(1), "Hi");
                       EXPECT_EQ(f.RowTrimmed(12), "xy");
                       EXPECT_EQ(f.door.screen.AttrAt(1, 12), 11);
                     }),
                     Sysop("\x1b"), Sysop("q")});
    EXPECT_EQ(RunWaitKey(f).key, 'q');
    EXPECT_TRUE(looked);
  }
}

}  // namespace
