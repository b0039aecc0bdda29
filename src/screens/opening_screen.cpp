// The opening screen: the name in large letters, a magenta band, Nibblet
// chasing the dots past a frightened blue ghost, and a second band with the
// credit line. The pictures are data: rows of glyphs and, row for row, a
// colour map whose keys the ink tables below explain.
#include "screens/opening_screen.h"

#include <array>
#include <string>
#include <string_view>

#include "console/cp437.h"
#include "prompts/colour_writer.h"
#include "screens/screen_writing.h"
#include "sysop/key_wait.h"
#include "sysop/supervision.h"
#include "version.h"

namespace screens {

namespace {

// The name, three rows high from column 13 of row 2: the top row lit in
// white, the middle in light cyan, the bottom in light blue, the double
// horizontal strokes one shade darker.
constexpr std::array<std::string_view, 3> kTitleGlyphs = {{
    "╦╗   ╦ ■ ╦     ╦     ╦   ╔═══╗  ╦",
    "║╚═╗ ║ ╦ ╠═══╗ ╠═══╗ ║   ╠═══╝ ═╬═",
    "╩  ╚═╝ ╩ ╩═══╝ ╩═══╝ ╩══ ╚════  ╚═",
}};
constexpr std::array<std::string_view, 3> kTitleColours = {{
    "ww...w.w.w.....w.....w...wgggw..w",
    "ccCc.c.c.cCCCc.cCCCc.c...cCCCc.CcC",
    "l..lLl.l.lLLLl.lLLLl.lLL.lLLLL..lL",
}};
constexpr std::array<Ink, 6> kTitleInks = {{
    {'w', kWhite, kBlack},
    {'g', kLightGrey, kBlack},
    {'c', kLightCyan, kBlack},
    {'C', kCyan, kBlack},
    {'l', kLightBlue, kBlack},
    {'L', kBlue, kBlack},
}};
constexpr int kTitleColumn = 13;
constexpr int kTitleRow = 2;

// Nibblet (columns 8 to 26) with its mouth open towards a big dot (30 to
// 35); the frightened ghost (36 to 50) with its white eyes and jagged
// mouth; two more dots (50 to 53, in front of the ghost, and 68 to 71).
// Rows 9 to 18 from column 8.
constexpr std::array<std::string_view, 10> kChaseGlyphs = {{
    "     ▄▄▄███▄▄▄                 ▄▄█████▄▄",
    "  ▄█████████████▄            ▄███████████▄",
    " ▄███████▄█████▀▀           ▄█████████████▄",
    "█████████████▀         ▄▄▄▄ ███████████████",
    "██████████▀           ████████████████████▄██▄              ▄██▄",
    "██████████▄           ████████████████████▀██▀              ▀██▀",
    "█████████████▄         ▀▀▀▀ ████/\\/\\/\\█████",
    " ▀█████████████▄▄           ███████████████",
    "  ▀█████████████▀           ███████████████",
    "     ▀▀▀███▀▀▀              ██▀ ▀████▀ ▀███",
}};
constexpr std::array<std::string_view, 10> kChaseColours = {{
    ".....yyyyyyyyy.................bbbbbbbbb",
    "..yyyyyyyyyyyyyyy............bbbbbbbbbbbbb",
    ".yyyyyyyyyyyyyyyy...........bbbbbbbbbbbbbbb",
    "yyyyyyyyyyyyyy.........wwww.bbbwwbbbbwwbbbb",
    "yyyyyyyyyyy...........wwwwwwbbbbbbbbbbbbbbWwww..............wwww",
    "yyyyyyyyyyy...........wwwwwwbbbbbbbbbbbbbbWwww..............wwww",
    "yyyyyyyyyyyyyy.........wwww.bbbbWWWWWWbbbbb",
    ".yyyyyyyyyyyyyyyy...........bbbbbbbbbbbbbbb",
    "..yyyyyyyyyyyyyyy...........bbbbbbbbbbbbbbb",
    ".....yyyyyyyyy..............bbb.bbbbbb.bbbb",
}};
constexpr std::array<Ink, 4> kChaseInks = {{
    {'y', kYellow, kBlack},
    {'b', kBlue, kBlack},
    {'w', kWhite, kBlack},
    {'W', kWhite, kBlue},
}};
constexpr int kChaseColumn = 8;
constexpr int kChaseRow = 9;

constexpr int kBandWidth = 79;
constexpr std::string_view kCreditLine =
    NIBBLET_TITLE "  ∙  a maze door for hungry callers  ∙  eat every dot!";

// A band across the screen: a light magenta rim, a magenta stripe, a dark
// grey shadow.
void DrawBand(door::Door& door, int top) {
  DrawRun(door, 1, top, kBandWidth, "▄", kLightMagenta, kBlack);
  DrawRun(door, 1, top + 1, kBandWidth, " ", kLightMagenta, kMagenta);
  DrawRun(door, 1, top + 2, kBandWidth, "▀", kDarkGrey, kBlack);
}

}  // namespace

void OpeningScreen(door::Door& door) {
  prompts::FreshScreen(door);
  DrawPicture(door, kTitleColumn, kTitleRow, {kTitleGlyphs, kTitleColours, kTitleInks});
  WriteLabel(door, {48, 4, kWhite, kBlack, "v" NIBBLET_VERSION});
  DrawBand(door, 5);
  DrawPicture(door, kChaseColumn, kChaseRow, {kChaseGlyphs, kChaseColours, kChaseInks});
  DrawBand(door, 20);
  const std::string credit = console::Cp437(kCreditLine);
  WriteAt(door, 40 - static_cast<int>(credit.size()) / 2, 21,
          ColourCode(kLightMagenta, kMagenta) + credit);
  EndArt(door, 22);
  prompts::NewLine(door);
  prompts::WriteCoded(door, std::string(32, ' '));
  // The key that chose the door at the BBS, or one typed ahead while it
  // started, must not answer this pause.
  sysop::DiscardTypeAhead(door);
  prompts::PausePrompt(door);
}

}  // namespace screens
