// The caller stage: what a CP437 or UTF-8 caller receives, how their keys come
// back, and a flush the caller holds reported, deciding nothing.
#include "caller/caller_stage.h"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/socket.h>
#include <unistd.h>

#include <memory>
#include <optional>
#include <set>
#include <string>
#include <string_view>
#include <vector>

#include "door/console_output.h"
#include "os/program_end.h"
#include "lines/stdio_line.h"
#include "screens/screen_checks.h"
#include "support/fakes.h"
#include "sysop/key_wait.h"
#include "sysop/supervision.h"

namespace {

using caller::Charset;
using testing_support::DoorFixture;

// Whether the caller has ANSI decides the output: a caller without it is
// given the door's bytes as written, whatever was chosen for ANSI callers;
// one with it, the chosen output. Steps on one stage, in order.
TEST(CallerStageAnsi, ACallerWithoutAnsiIsAlwaysGivenLiteralOutput) {
  using caller::OutputMode;
  struct Step {
    const char* name;
    std::optional<bool> ansi;
    std::optional<OutputMode> forAnsi;
    bool hasAnsi;
    OutputMode mode;
  };
  const Step steps[] = {
      {"lean chosen, ANSI by default", std::nullopt, OutputMode::kLean, true, OutputMode::kLean},
      {"the drop file says no ANSI", false, std::nullopt, false, OutputMode::kLiteral},
      {"lean chosen again, still no ANSI", std::nullopt, OutputMode::kLean, false,
       OutputMode::kLiteral},
      {"the caller answers that they have ANSI", true, std::nullopt, true, OutputMode::kLean},
      {"literal chosen", std::nullopt, OutputMode::kLiteral, true, OutputMode::kLiteral},
      {"lean chosen", std::nullopt, OutputMode::kLean, true, OutputMode::kLean},
  };
  console::ScreenCells screen;
  const std::uint8_t doorColour = 7;
  testing_support::FakeClock clock;
  caller::CallerStage stage(clock, screen, doorColour);
  stage.Attach(std::make_unique<testing_support::FakeLine>());
  EXPECT_TRUE(stage.Ansi());
  for (const Step& step : steps) {
    SCOPED_TRACE(step.name);
    if (step.ansi) stage.SetAnsi(*step.ansi);
    if (step.forAnsi) stage.SetOutputForAnsi(*step.forAnsi);
    EXPECT_EQ(stage.Ansi(), step.hasAnsi);
    EXPECT_EQ(stage.CurrentOutputMode(), step.mode);
    EXPECT_EQ(stage.Lean(), step.mode == OutputMode::kLean);
  }
}

TEST(CallerEncoding, Utf8SendsGlyphsAndKeepsTheInterpretersControls) {
  struct Case {
    const char* name;
    std::string cp437;
    std::string utf8;
  };
  const Case cases[] = {
      {"ASCII", "Nibblet 8", "Nibblet 8"},
      {"the game's arrows are glyphs", "\x10\x11\x1E\x1F", "►◄▲▼"},
      {"block, bullet and frame", "\xFE\xDB\xF9\xCD\xC4", "■█∙═─"},
      {"smiley and other low glyphs", "\x01\x02\x18", "☺☻↑"},
      {"controls stay controls", "\x1b[0;37m\r\n\b\t\a\f", "\x1b[0;37m\r\n\b\t\a\f"},
      {"NUL and DEL stay", std::string("\0\x7F", 2), std::string("\0\x7F", 2)},
      {"accents", "\x82\x81", "éü"},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(caller::Encode(Charset::kUtf8, c.cp437), c.utf8) << c.name;
    EXPECT_EQ(caller::Encode(Charset::kCp437, c.cp437), c.cp437) << c.name;
  }
}

// Code page 437 as a PC shows it, in UTF-8: the glyphs of bytes 1-31, and of
// bytes 128-255.
constexpr std::string_view kLowGlyphs = "☺☻♥♦♣♠•◘○◙♂♀♪♫☼►◄↕‼¶§▬↨↑↓→←∟↔▲▼";
constexpr std::string_view kHighGlyphs =
    "ÇüéâäàåçêëèïîìÄÅÉæÆôöòûùÿÖÜ¢£¥₧ƒáíóúñÑªº¿⌐¬½¼¡«»"
    "░▒▓│┤╡╢╖╕╣║╗╝╜╛┐└┴┬├─┼╞╟╚╔╩╦╠═╬╧╨╤╥╙╘╒╓╫╪┘┌█▄▌▐▀"
    "αßΓπΣσµτΦΘΩδ∞φε∩≡±≥≤⌠⌡÷≈°∙·√ⁿ²■\u00A0";

std::vector<std::string> Utf8Characters(std::string_view text) {
  std::vector<std::string> characters;
  for (char c : text) {
    if ((static_cast<unsigned char>(c) & 0xC0) != 0x80) characters.emplace_back();
    characters.back() += c;
  }
  return characters;
}

TEST(CallerEncoding, EveryByteReachesAUtf8CallerAsItsPcGlyphOrAsAControl) {
  const auto low = Utf8Characters(kLowGlyphs);
  const auto high = Utf8Characters(kHighGlyphs);
  ASSERT_EQ(low.size(), 31u);
  ASSERT_EQ(high.size(), 128u);
  // NUL, bell, backspace, tab, line feed, form feed, return, escape and delete
  // work on the caller's terminal as on the local screen.
  const std::set<int> controls = {0, 7, 8, 9, 10, 12, 13, 27, 127};
  for (int b = 0; b < 256; ++b) {
    const std::string one(1, static_cast<char>(b));
    std::string expected = one;
    if (controls.count(b) == 0 && b < 32) expected = low[static_cast<std::size_t>(b - 1)];
    if (b >= 128) expected = high[static_cast<std::size_t>(b - 128)];
    EXPECT_EQ(caller::Encode(Charset::kUtf8, one), expected) << b;
    EXPECT_EQ(caller::Encode(Charset::kCp437, one), one) << b;
  }
}

TEST(CallerDecoding, Utf8KeysComeBackAsCp437) {
  struct Case {
    const char* name;
    std::string bytes;
    std::string keys;
  };
  const Case cases[] = {
      {"ASCII and escape sequences", "8\x1b[A", std::string("8\0H", 3)},
      {"a two-byte letter", "é", "\x82"},
      {"a three-byte glyph", "►", "\x10"},
      {"no CP437 glyph", "€", "?"},
      {"a stray continuation byte is dropped",
       "\x80"
       "a",
       "a"},
      {"a sequence cut short keeps what follows",
       "\xE2\x96"
       "b",
       "b"},
      {"a byte that never starts UTF-8",
       "\xFF"
       "c",
       "c"},
  };
  for (const Case& c : cases) {
    caller::CallerKeys stage;
    stage.charset = Charset::kUtf8;
    for (char b : c.bytes) caller::Decode(stage, static_cast<std::uint8_t>(b), 0);
    std::string keys;
    while (const auto key = stage.keys.TakeKey()) {
      keys += static_cast<char>(key->character);
      if (key->character == 0) keys += static_cast<char>(key->scanCode);
    }
    EXPECT_EQ(keys, c.keys) << c.name;
  }
}

TEST(CallerStage, Utf8CallerReceivesUtf8AndTypesCp437) {
  DoorFixture f;
  auto& line = f.MakeRemote();
  f.door.caller.UseCharset(Charset::kUtf8);
  door::WriteText(f.door, "\x10\xFE");
  EXPECT_EQ(line.AllSent(), "►■");
  EXPECT_EQ(f.door.screen.CharAt(1, 1), 0x10);  // the local screen keeps CP437
  line.Receive("\xC3");
  EXPECT_FALSE(f.door.caller.CharReady());  // half a key is no key yet
  line.Receive(
      "\xA9"
      "x");
  EXPECT_EQ(sysop::WaitKey(f.door), 0x82);
  EXPECT_EQ(sysop::WaitKey(f.door), 'x');
}

struct LeanCharsetCase {
  const char* name;
  Charset charset;
  std::string glyphs;  // what the caller's terminal is sent for "\x10\xFE"
};

class LeanCharset : public ::testing::TestWithParam<LeanCharsetCase> {};

TEST_P(LeanCharset, ThePictureCarriesTheCharsetsGlyphs) {
  const LeanCharsetCase& c = GetParam();
  DoorFixture f;
  auto& line = f.MakeRemote();
  f.UseOutput(caller::OutputMode::kLean);
  f.door.caller.UseCharset(c.charset);
  door::MoveCursor(f.door, 10, 5);
  door::WriteText(f.door, "\x10\xFE");
  EXPECT_TRUE(line.AllSent().empty());  // the picture waits for the flush
  sysop::Flush(f.door);
  EXPECT_NE(line.sent.find(c.glyphs), std::string::npos) << c.name;
  if (c.charset == Charset::kUtf8) {
    EXPECT_EQ(line.sent.find('\x10'), std::string::npos);
    EXPECT_EQ(line.sent.find('\xFE'), std::string::npos);
  }
}

INSTANTIATE_TEST_SUITE_P(Charsets, LeanCharset,
                         ::testing::Values(LeanCharsetCase{"cp437", Charset::kCp437, "\x10\xFE"},
                                           LeanCharsetCase{"utf8", Charset::kUtf8, "►■"}),
                         [](const auto& test) { return std::string(test.param.name); });

TEST(CallerStage, LiteralBytesSentBehindTheModelMakeTheNextPictureWhole) {
  DoorFixture f;
  auto& line = f.MakeRemote();
  f.UseOutput(caller::OutputMode::kLean);
  door::WriteText(f.door, "kept");
  sysop::Flush(f.door);
  // Without ANSI (a chat may turn it on again for such a caller) the bytes go
  // as they are: the caller's cursor moves where the model does not know.
  f.UseAnsi(false);
  door::WriteText(f.door, "\r\n\r\n");
  f.UseAnsi(true);
  door::MoveCursor(f.door, 20, 1);
  door::WriteText(f.door, "z");
  sysop::Flush(f.door);
  EXPECT_EQ(screens_test::DifferencesFromCaller(f.door.screen, line.sent), "");
  screens_test::CallerTerminal caller;
  caller.Receive(line.sent);
  EXPECT_EQ(caller.At(20, 1).glyph, U'z');
}

TEST(CallerStage, ReadingAnEmptyLineIsNotA0xFFKey) {
  DoorFixture f;
  auto& line = f.MakeRemote();
  EXPECT_FALSE(f.door.caller.TakeChar().has_value());
  line.Receive("\xFF");
  EXPECT_EQ(f.door.caller.TakeChar(), std::optional<std::uint8_t>(0xFF));
}

// The stage alone, on a fake line: a flush that the caller holds with XOFF
// is reported and keeps the output queued; the stage ends nothing, even
// with the carrier gone, and decides nothing about the call.
TEST(CallerStage, AHeldFlushIsReportedAndEndsNothing) {
  for (const auto mode : {caller::OutputMode::kLiteral, caller::OutputMode::kLean}) {
    SCOPED_TRACE(mode == caller::OutputMode::kLean ? "lean" : "literal");
    console::ScreenCells screen;
    const std::uint8_t doorColour = 7;
    testing_support::FakeClock clock;
    caller::CallerStage stage(clock, screen, doorColour);
    auto owned = std::make_unique<testing_support::FakeLine>();
    auto& line = *owned;
    int heldFlushes = 0;
    line.onHeldFlush = [&] { ++heldFlushes; };
    line.xoff = true;
    stage.Attach(std::move(owned));
    stage.SetOutputMode(mode);
    console::ConsolePutGlyph(screen, 'h', doorColour);
    stage.Send("h");
    EXPECT_EQ(stage.Flush(), caller::CallerOutput::kHeld);
    EXPECT_EQ(heldFlushes, 1);  // one try: the stage does not wait out the hold
    EXPECT_EQ(line.sent, "");
    EXPECT_NE(line.pending.find('h'), std::string::npos);
    line.carrier = false;
    EXPECT_EQ(stage.Flush(), caller::CallerOutput::kHeld);  // no end of the call here
    EXPECT_EQ(heldFlushes, 2);
    line.carrier = true;
    line.xoff = false;
    EXPECT_EQ(stage.Flush(), caller::CallerOutput::kSent);
    EXPECT_NE(line.sent.find('h'), std::string::npos);
    EXPECT_TRUE(line.pending.empty());
  }
}

}  // namespace
