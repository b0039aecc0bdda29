// The sequences the door sends: each builder's bytes, and that the door's
// own interpreter acts on them as the caller's terminal does.
#include "caller/ansi_sequences.h"

#include <gtest/gtest.h>

#include <string>

#include "door/console_output.h"
#include "support/fakes.h"

namespace {

TEST(AnsiSequences, Builders) {
  struct Case {
    const char* name;
    std::string built;
    std::string bytes;
  };
  // The lambda starts the string with "x" to show that the short builder appends to what is
  // already there. It drops the column when it is 1, and drops both parts at the home: (1,5) gives
  // ESC[5H, but (9,1) keeps the row as ESC[1;9H.
  const auto shortPosition = [](int column, int row) {
    std::string out = "x";
    caller::AppendShortAnsiPosition(out, column, row);
    return out;
  };
  // The initializer list is wrapped as a span, because the rendition builder takes its parameters
  // that way.
  const auto rendition = [](std::initializer_list<int> parameters) {
    std::string out;
    caller::AppendAnsiRendition(out, std::span<const int>(parameters.begin(), parameters.size()));
    return out;
  };
  // In a colour byte, bit 7 gives blink (5), bit 3 gives bold (1), the low three bits give the
  // foreground and bits 4 to 6 the background. For example, 0x1E gives 1;33;44.
  const Case cases[] = {
      {"position, both written", caller::AnsiPosition(7, 12), "\x1b[12;7H"},
      {"position at the home", caller::AnsiPosition(1, 1), "\x1b[1;1H"},
      {"short position: home", shortPosition(1, 1), "x\x1b[H"},
      {"short position: first column", shortPosition(1, 5), "x\x1b[5H"},
      {"short position: first row", shortPosition(9, 1), "x\x1b[1;9H"},
      {"short position", shortPosition(80, 23), "x\x1b[23;80H"},
      {"move left, one", caller::AnsiMove(1, 'D'), "\x1b[D"},
      {"move left, many", caller::AnsiMove(255, 'D'), "\x1b[255D"},
      {"move down", caller::AnsiMove(3, 'B'), "\x1b[3B"},
      {"rendition", rendition({0, 5, 1, 33, 44}), "\x1b[0;5;1;33;44m"},
      {"rendition, one part", rendition({41}), "\x1b[41m"},
      {"colour: light grey on black", caller::AnsiColourSequence(0x07), "\x1b[0;37;40m"},
      {"colour: yellow on blue", caller::AnsiColourSequence(0x1E), "\x1b[0;1;33;44m"},
      {"colour: blinking light red", caller::AnsiColourSequence(0x8C), "\x1b[0;5;1;31;40m"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(c.built, c.bytes);
  }
}

TEST(AnsiSequences, TheLocalInterpreterActsOnThem) {
  testing_support::DoorFixture f;
  // The "abc" written first fills cell 0, so the blank found there after the clear shows that the
  // clear overwrote it.
  door::LocalWrite(f.door, "abc");
  door::LocalWrite(f.door, caller::AnsiPosition(30, 10));
  EXPECT_EQ(f.door.screen.cursorColumn, 30);
  EXPECT_EQ(f.door.screen.cursorRow, 10);
  // A move of 4 to the left from column 30 lands on 26, and the row stays at 10.
  door::LocalWrite(f.door, caller::AnsiMove(4, 'D'));
  EXPECT_EQ(f.door.screen.cursorColumn, 26);
  door::LocalWrite(f.door, caller::kAnsiClearAndHome);
  EXPECT_EQ(f.door.screen.cursorColumn, 1);
  EXPECT_EQ(f.door.screen.cursorRow, 1);
  EXPECT_EQ(f.door.screen.bytes[0], ' ');
}

}  // namespace
