// Lean output as a property: whatever the door writes, drawn on the local
// screen, the caller who is sent only the changes at each flush sees the
// same picture on rows 1-23 (and the cursor in the same place, unless the
// flush was a game tick's, which may leave it after the last change) as the
// local screen shows. Two caller terminals (libvterm playing an ANSI-BBS terminal)
// are fed: one the door's literal bytes, one the lean output.
//
// Lean output promises the local screen's picture. Where the literal bytes
// themselves give the caller another picture than the local screen (text
// past row 23 scrolls the local window of 23 rows, while the caller's
// terminal has 25), the input has left what the door writes, and the run
// stops there. The door's output is built from its own vocabulary: text
// (CP437 glyphs included), CR, LF, BS, TAB, FF, BEL, and the ANSI sequences
// the local interpreter knows (cursor position and moves, clear screen,
// clear to the end of the row, colours, save and restore of the cursor,
// the cursor-position request).
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>

#include "caller/caller_stage.h"
#include "door/console_output.h"
#include "screens/screen_checks.h"
#include "support/fakes.h"
#include "sysop/supervision.h"

namespace {

struct Input {
  const std::uint8_t* data;
  std::size_t size;
  std::size_t at = 0;
  bool More() const { return at < size; }
  std::uint8_t Next() { return at < size ? data[at++] : 0; }
};

std::string Number(Input& in, int most) {
  return std::to_string(in.Next() % (most + 1));
}

// One piece of the door's output.
std::string NextPiece(Input& in) {
  static constexpr int kColourParameters[] = {0,  1,  5,  30, 31, 32, 33, 34, 35, 36,
                                              37, 40, 41, 42, 43, 44, 45, 46, 47};
  switch (in.Next() % 16) {
    case 0:
    case 1:
    case 2: {
      // Text: any glyph but the bytes a terminal acts on.
      std::string text;
      for (int n = in.Next() % 24 + 1; n > 0 && in.More(); --n) {
        std::uint8_t ch = in.Next();
        if (ch < 32 && (ch == 0 || ch == 7 || ch == 8 || ch == 9 || ch == 10 || ch == 12 ||
                        ch == 13 || ch == 27))
          ch = static_cast<std::uint8_t>(ch + 64);
        if (ch == 127) ch = '~';
        text += static_cast<char>(ch);
      }
      return text;
    }
    case 3:
      return "\r";
    case 4:
      return "\n";
    case 5:
      return "\r\n";
    case 6:
      return "\b";
    case 7:
      return in.Next() % 2 ? "\t" : "\f";
    case 8:
      return "\x1b[" + Number(in, 24) + ";" + Number(in, 81) + (in.Next() % 2 ? "H" : "f");
    case 9:
      return "\x1b[" + Number(in, 30) + static_cast<char>("ABCD"[in.Next() % 4]);
    case 10:
      return in.Next() % 2 ? "\x1b[2J" : "\x1b[K";
    case 11: {
      std::string sequence = "\x1b[";
      for (int n = in.Next() % 3 + 1; n > 0; --n) {
        sequence += std::to_string(kColourParameters[in.Next() % std::size(kColourParameters)]);
        if (n > 1) sequence += ';';
      }
      return sequence + "m";
    }
    case 12:
      return in.Next() % 2 ? "\x1b[s" : "\x1b[u";
    case 13:
      return in.Next() % 4 == 0 ? "\x1b[6n" : "\a";
    default:
      return "";  // a flush
  }
}

[[noreturn]] void Report(const char* what, const std::string& differences) {
  std::fprintf(stderr, "%s\n%s", what, differences.c_str());
  std::abort();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  Input in{data, size};
  const bool utf8 = in.Next() % 2 == 1;
  const auto charset = utf8 ? caller::Charset::kUtf8 : caller::Charset::kCp437;
  testing_support::DoorFixture f;
  auto& line = f.MakeRemote(38400);
  f.UseOutput(caller::OutputMode::kLean);
  f.UseAnsi(true);
  f.door.caller.UseCharset(charset);
  f.door.caller.ForgetScreen();
  console::SetWindow(f.door.screen, 1, 23);
  screens_test::CallerTerminal literal(utf8);
  screens_test::CallerTerminal lean(utf8);
  std::size_t leanFed = 0;
  for (int pieces = 0; in.More() && pieces < 400; ++pieces) {
    const std::string piece = NextPiece(in);
    if (!piece.empty()) {
      door::WriteText(f.door, piece);
      literal.Receive(caller::Encode(charset, piece));
      if (in.More() && in.data[in.at - 1] % 3 != 0) continue;
    }
    const bool tick = in.Next() % 4 == 0;
    sysop::Flush(f.door,
                tick ? caller::CursorPlacement::kWhereDrawn : caller::CursorPlacement::kFollowLocal);
    lean.Receive(std::string_view(line.sent).substr(leanFed));
    leanFed = line.sent.size();
    const auto& screen = f.door.screen;
    // Outside what the door writes: the literal bytes no longer give the
    // local picture.
    if (!screens_test::DifferencesFromCaller(screen, literal).empty() ||
        literal.CursorColumn() != screen.cursorColumn || literal.CursorRow() != screen.cursorRow)
      return 0;
    const std::string fromLocal = screens_test::DifferencesFromCaller(screen, lean);
    if (!fromLocal.empty()) Report("lean output differs from the local screen", fromLocal);
    const std::string fromLiteral = screens_test::DifferencesBetween(literal, lean, !tick);
    if (!fromLiteral.empty()) Report("lean output differs from the literal bytes", fromLiteral);
  }
  return 0;
}
