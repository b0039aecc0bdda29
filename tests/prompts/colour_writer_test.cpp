/*
 * Checks the writer for "^\" codes. WriteCoded sends each code to the caller as an ANSI colour
 * sequence and applies it as the attribute of the cells on the local screen. The words CL and LF
 * clear the screen and end a line. VisibleText strips codes, Centred pads text by its visible
 * width, the pause prompts wait for a key and then back up, and ReadChoice filters keys.
 * DoorFixture supplies the door, with a fake line standing for the caller and a fake console and
 * clock; AllSent returns everything sent down the line.
 */
#include "prompts/colour_writer.h"

#include <gtest/gtest.h>

#include <string>

#include "door/console_output.h"
#include "support/fakes.h"

namespace {

using caller::AnsiColourSequence;
using testing_support::DoorFixture;
using testing_support::FakeLine;

// Expected bytes are built with the same sequence function the writer uses, not spelled out by
// hand.
std::string Colour(std::uint8_t attribute) {
  return AnsiColourSequence(attribute);
}
// What the caller receives for a line end written in colour `attribute`.
std::string LineEnd(std::uint8_t attribute) {
  // A line end drops to 0x07 for CR LF and then restores the colour, so LineEnd(0x0E) is the 0x07
  // sequence, CR LF, then the 0x0E sequence.
  return Colour(0x07) + "\r\n" + Colour(attribute);
}

class ColourWriter : public ::testing::Test {
 protected:
  // The call started when the fake clock did, so that waits find time left.

  DoorFixture f;
  // Declared after f so that f is constructed before MakeRemote runs; swapping the two members
  // would call it on an unbuilt fixture.
  FakeLine& line = f.MakeRemote();
};

struct CodedCase {
  const char* name;
  std::string text;
  std::string sent;
};

TEST(ColourWriterBytes, ToTheCaller) {
  // A code is "^\" and two characters, high digit first: "1B" gives 0x1B. Lower-case letters and
  // non-hex characters count as 0, so "1b" gives 0x10 and "z9" gives 0x09. Fewer than two
  // characters after "^\" pass through as text.
  const CodedCase cases[] = {
      {"colour then text", "^\\1BMenu", Colour(0x1B) + "Menu"},
      {"lower-case digit counts as 0", "^\\1b.", Colour(0x10) + "."},
      {"lower-case cl is black on black", "^\\clX", Colour(0x00) + "X"},
      {"codes in a row", "^\\1B^\\4EX", Colour(0x1B) + Colour(0x4E) + "X"},
      {"background digit passed as it is", "^\\F0x", Colour(0xF0) + "x"},
      {"other characters count as 0", "^\\z9x", Colour(0x09) + "x"},
      {"caret and letter are plain", "^A\\b", "^A\\b"},
      {"ANSI passes untouched", "\x1b[2J\x1b[40m^", "\x1b[2J\x1b[40m^"},
      {"clear screen, then home", "^\\CL", "\x1b[2J\x1b[H"},
      {"line end", "a^\\LFb", "a" + LineEnd(0x07) + "b"},
      {"cut-off code after caret and backslash", "ab^\\", "ab^\\"},
      {"cut-off code with one digit", "ab^\\1", "ab^\\1"},
      {"empty", "", ""},
  };
  for (const CodedCase& c : cases) {
    // A fresh fixture per case keeps the colour left by one case out of the next.
    DoorFixture fresh;
    FakeLine& freshLine = fresh.MakeRemote();
    prompts::WriteCoded(fresh.door, c.text);
    EXPECT_EQ(freshLine.AllSent(), c.sent) << c.name;
  }
}

TEST_F(ColourWriter, CellsOnTheLocalScreen) {
  // Codes take no cells; "^A" is two plain cells.
  prompts::WriteCoded(f.door, "ab^\\1B^\\4EX^\\1bY^\\clZ^A");
  EXPECT_EQ(f.RowTrimmed(1), "abXYZ^A");
  EXPECT_EQ(f.Attr(1, 1), 0x07);
  EXPECT_EQ(f.Attr(3, 1), 0x4E);  // the second of two codes wins
  EXPECT_EQ(f.Attr(4, 1), 0x10);
  // Lower-case "cl" is colour 0x00, not a clear: the words are upper-case only.
  EXPECT_EQ(f.Attr(5, 1), 0x00);
  EXPECT_EQ(f.Attr(6, 1), 0x00);
}

TEST_F(ColourWriter, CodeWordsClearAndEndLines) {
  prompts::WriteCoded(f.door, "old text^\\LFmore");
  EXPECT_EQ(f.RowTrimmed(1), "old text");
  EXPECT_EQ(f.RowTrimmed(2), "more");
  // CL clears the screen and homes the cursor, so "new" lands on row 1 again, and the colour set
  // before CL survives it.
  prompts::WriteCoded(f.door, "^\\1E^\\CLnew^\\LFline");
  EXPECT_EQ(f.RowTrimmed(1), "new");
  EXPECT_EQ(f.RowTrimmed(2), "line");
  EXPECT_EQ(f.Attr(1, 2), 0x1E);  // the line end restores the colour
}

TEST_F(ColourWriter, CutOffCodeLeavesTheColourAlone) {
  prompts::WriteCoded(f.door, "^\\1Ex^\\4");
  EXPECT_EQ(f.RowTrimmed(1), "x^\\4");
  // Column 4 holds the literal '4' of the cut-off code, still in 0x1E.
  EXPECT_EQ(f.Attr(4, 1), 0x1E);
  EXPECT_EQ(prompts::VisibleText("x^\\4"), "x^\\4");
}

TEST(ColourWriterWithoutAnsi, CodesWriteNothingButClearAndLineEndsStay) {
  DoorFixture f;
  FakeLine& line = f.MakeRemote();
  f.UseAnsi(false);
  prompts::WriteCoded(f.door, "^\\1BHi^\\CL^\\4Eyo^\\LF!");
  // Without ANSI, colour codes send nothing, CL becomes a form feed and LF a bare CR LF; locally
  // the clear still removes "Hi" and the attribute stays 0x07.
  EXPECT_EQ(line.AllSent(), "Hi\fyo\r\n!");
  EXPECT_EQ(f.RowTrimmed(1), "yo");
  EXPECT_EQ(f.Attr(1, 1), 0x07);
}

TEST_F(ColourWriter, LineHelpers) {
  prompts::NewLines(f.door, 0);
  // Zero and negative counts send nothing.
  prompts::NewLines(f.door, -1);
  EXPECT_EQ(line.AllSent(), "");
  prompts::NewLines(f.door, 2);
  EXPECT_EQ(line.AllSent(), LineEnd(0x07) + LineEnd(0x07));
  line.sent.clear();
  line.pending.clear();
  prompts::WriteCodedLine(f.door, "^\\0Eok");
  EXPECT_EQ(line.AllSent(), Colour(0x0E) + "ok" + LineEnd(0x0E));
  // Two new lines and the line end of WriteCodedLine move the cursor from row 1 to row 4.
  EXPECT_EQ(f.door.screen.cursorRow, 4);
}

TEST_F(ColourWriter, FreshScreenIsWhiteOnBlack) {
  prompts::WriteCoded(f.door, "^\\4Ejunk");
  line.sent.clear();
  line.pending.clear();
  // The 0x0F colour goes out before the clear, so text written afterwards is 0x0F whatever code
  // came before.
  prompts::FreshScreen(f.door);
  EXPECT_EQ(line.AllSent(), Colour(0x0F) + "\x1b[2J\x1b[H");
  EXPECT_EQ(f.RowTrimmed(1), "");
  prompts::WriteCoded(f.door, "a");
  EXPECT_EQ(f.Attr(1, 1), 0x0F);
}

TEST(VisibleText, DropsEveryCompleteCode) {
  const std::pair<std::string, std::string> cases[] = {
      {"^\\0EWord", "Word"}, {"Word^\\07", "Word"},  {"plain text", "plain text"},
      {"^\\1B^\\4EX", "X"},  {"^\\CLa^\\LFb", "ab"}, {"^A\\", "^A\\"},
      {"x^\\", "x^\\"},      {"x^\\1", "x^\\1"},     {"", ""},
  };
  for (const auto& [in, out] : cases) EXPECT_EQ(prompts::VisibleText(in), out) << in;
}

TEST(Centred, PadsTheVisiblePart) {
  const std::string five = "Hello";
  // Padding is (81 - visible)/2 up to a width of 80: 5 gives 38, 79 gives 1, and 80 or more gives
  // none.
  EXPECT_EQ(prompts::Centred(five), std::string(38, ' ') + five);
  EXPECT_EQ(prompts::Centred("^\\0E" + five), std::string(38, ' ') + "^\\0E" + five);
  EXPECT_EQ(prompts::Centred(std::string(79, 'x')), " " + std::string(79, 'x'));
  EXPECT_EQ(prompts::Centred(std::string(80, 'x')), std::string(80, 'x'));
  EXPECT_EQ(prompts::Centred(std::string(81, 'x')), std::string(81, 'x'));
  EXPECT_EQ(prompts::Centred(std::string(200, 'x')), std::string(200, 'x'));
  std::string codes;
  for (int i = 0; i < 60; ++i) codes += "^\\07";
  // 60 codes have no visible width, giving 40 spaces, and the result is cut to 255 characters (40
  // + 240 = 280).
  EXPECT_EQ(prompts::Centred(codes), (std::string(40, ' ') + codes).substr(0, 255));
}

TEST_F(ColourWriter, PausePromptWaitsForAKeyThenBacksUp) {
  prompts::WriteCoded(f.door, "12345");
  line.sent.clear();
  line.pending.clear();
  std::string sentBeforeKey;
  // Capturing the output on the first wait shows the whole prompt went out before any key; the "q"
  // then ends the wait.
  f.clock.onWait = [&] {
    if (!sentBeforeKey.empty()) return;
    sentBeforeKey = line.AllSent();
    line.Receive("q");
  };
  prompts::PausePrompt(f.door);
  const std::string prompt = Colour(0x04) + "[" + Colour(0x0F) + "\xFE" + Colour(0x04) + "]" +
                             Colour(0x01) + " PAUSE " + Colour(0x04) + "[" + Colour(0x0F) + "\xFE" +
                             Colour(0x04) + "]" + Colour(0x0F);
  EXPECT_EQ(sentBeforeKey, prompt);
  std::string erase;
  // One rub-out per visible prompt character, 13 in all.
  for (int i = 0; i < 13; ++i) erase += "\b \b";
  EXPECT_EQ(line.AllSent(), prompt + erase);
  EXPECT_TRUE(line.input.empty());  // the key was taken
  // Column 6 is just after "12345", where the cursor stood before the prompt.
  EXPECT_EQ(f.door.screen.cursorColumn, 6);
  EXPECT_EQ(f.RowTrimmed(f.door.screen.cursorRow), "12345");
}

TEST_F(ColourWriter, PauseOnBorderWithAnsi) {
  prompts::WriteCoded(f.door, "\xC4\xC4\xC4");
  line.sent.clear();
  line.pending.clear();
  f.console.Type(" ");
  prompts::PauseOnBorder(f.door, 5);
  const std::string prompt = Colour(0x54) + "[" + Colour(0x5F) + "\xFE" + Colour(0x54) + "] " +
                             Colour(0x50) + "PAUSE" + Colour(0x54) + " [" + Colour(0x5F) + "\xFE" +
                             Colour(0x54) + "]" + Colour(0x5F);
  // Instead of blanking, it backs up 13 and redraws 13 border bytes.
  EXPECT_EQ(line.AllSent(), prompt + std::string(13, '\b') + std::string(13, '\xC4'));
  EXPECT_TRUE(f.console.keys.empty());
  // The three border bytes written first plus the 13 redrawn ones give 16.
  EXPECT_EQ(f.Row(1, 1, 17), std::string(16, '\xC4') + " ");
  EXPECT_EQ(f.Attr(4, 1), 0x5F);
  // Redrawn border cells keep the prompt's last colour, 0x5F.
  EXPECT_EQ(f.Attr(16, 1), 0x5F);
}

TEST(PauseOnBorderWithoutAnsi, PlainPrompt) {
  DoorFixture f;
  FakeLine& line = f.MakeRemote();
  f.UseAnsi(false);
  line.Receive("\r");
  prompts::PauseOnBorder(f.door, 5);
  EXPECT_EQ(line.AllSent(),
            "[\xFE] PAUSE [\xFE]" + std::string(13, '\b') + std::string(13, '\xC4'));
}

TEST_F(ColourWriter, ReadChoiceTakesOnlyAllowedKeysUpperCased) {
  f.console.Type("xy");
  // 'x' is not allowed and is thrown away; 'y' is upper-cased to 'Y'.
  EXPECT_EQ(prompts::ReadChoice(f.door, "YN\r\n"), 'Y');
  EXPECT_TRUE(f.console.keys.empty());
  line.Receive("?\r");
  // '?' is discarded, while '\r' counts because the allowed set lists it.
  EXPECT_EQ(prompts::ReadChoice(f.door, "YN\r\n"), '\r');
  line.Receive("n");
  EXPECT_EQ(prompts::ReadChoice(f.door, "YN\r\n"), 'N');
  EXPECT_EQ(line.AllSent(), "");  // nothing echoed
}

}  // namespace
