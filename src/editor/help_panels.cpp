#include "editor/help_panels.h"

#include <cstddef>
#include <string>
#include <string_view>
#include <utility>

#include "editor/editor.h"
#include "console/cp437.h"

namespace editor {
namespace {

using Image = std::array<std::uint8_t, console::kScreenBytes>;

// A piece of text in one colour, at a column of a row.
struct Stroke {
  int column;
  int row;
  std::string_view utf8;
  int foreground;
  int background = kMagenta;
};

void Paint(Image& image, const Stroke& s) {
  const std::string glyphs = console::Cp437(s.utf8);
  for (std::size_t i = 0; i < glyphs.size(); ++i) {
    const int offset = console::ScreenCells::Offset(s.column + static_cast<int>(i), s.row);
    image[static_cast<std::size_t>(offset)] = static_cast<std::uint8_t>(glyphs[i]);
    image[static_cast<std::size_t>(offset) + 1] =
        static_cast<std::uint8_t>((s.background << 4) | s.foreground);
  }
}

void Repeat(Image& image, int column, int row, int count, std::string_view utf8, int foreground,
            int background = kMagenta) {
  for (int i = 0; i < count; ++i) Paint(image, {column + i, row, utf8, foreground, background});
}

// One box of 18 columns from `left`, rows 1 to 23: a light half block, a
// frame lit from the top left, and a dark half block.
void PaintBox(Image& image, int left) {
  constexpr int kTop = 1;
  constexpr int kBottom = 23;
  const int frameLeft = left + 1;
  const int frameRight = left + 16;
  for (int row = kTop; row <= kBottom; ++row) {
    Paint(image, {left, row, "▌", kLightMagenta});
    Repeat(image, frameLeft, row, 16, " ", kBlack);
    Paint(image, {left + 17, row, "▐", kDarkGrey});
  }
  Paint(image, {frameLeft, kTop, "┌", kLightMagenta});
  Repeat(image, frameLeft + 1, kTop, 14, "─", kLightMagenta);
  Paint(image, {frameRight, kTop, "┐", kBlack});
  for (int row = kTop + 1; row < kBottom; ++row) {
    Paint(image, {frameLeft, row, "│", kLightMagenta});
    Paint(image, {frameRight, row, "│", kBlack});
  }
  Paint(image, {frameLeft, kBottom, "└", kLightMagenta});
  Repeat(image, frameLeft + 1, kBottom, 14, "─", kBlack);
  Paint(image, {frameRight, kBottom, "┘", kBlack});
}

// The lines both boxes show: the arrow-key hint from `hintColumn` and the
// two titles from `titleColumn`.
void PaintCommonLines(Image& image, int hintColumn, int titleColumn) {
  Paint(image, {hintColumn, 2, "Use arrow", kBlack});
  Paint(image, {hintColumn + 1, 3, "keys to", kBlack});
  Paint(image, {hintColumn + 2, 4, "move !", kBlack});
  for (const auto& [row, title] : {std::pair{21, "Nibblet!"}, std::pair{22, "Wallplan"}}) {
    Paint(image, {titleColumn, row, "■", kLightMagenta});
    Paint(image, {titleColumn + 2, row, title, kWhite});
    Paint(image, {titleColumn + 11, row, "■", kBlack});
  }
}

// The key list of the left box: key name, dots, and what the key does.
struct KeyLine {
  std::string_view name;
  std::string_view dots;
  std::string_view word;
};
constexpr KeyLine kKeyLines[] = {
    {"F1", "...", "Nibblet"}, {"F2", ".....", "Ghost"}, {"SPACE", "..", "Space"},
    {"X, B", "...", "Block"}, {"DEL", "....", "Clear"}, {"L", ".......", "Load"},
    {"F10", ".....", "Save"}, {"ESC, Q", "..", "Quit"},
};

// The cast of the right box: glyph, its colour, and the name.
struct CastLine {
  std::string_view glyph;
  int colour;
  std::string_view name;
};
constexpr CastLine kCast[] = {
    {"►", kWhite, "Nibblet"},    {"Ω", kLightMagenta, "Pinky"}, {"Ω", kLightRed, "Stinky"},
    {"Ω", kLightCyan, "Sleazy"}, {"Ω", kLightGreen, "Cheezy"},  {"∙", kWhite, "Dot"},
};

Image BuildImage() {
  Image image{};
  for (int row = 1; row <= console::kScreenRows; ++row)
    Repeat(image, 1, row, console::kScreenColumns, " ", kWhite, kBlack);
  PaintBox(image, 2);
  PaintBox(image, 62);
  PaintCommonLines(image, 6, 5);
  PaintCommonLines(image, 67, 65);

  Paint(image, {5, 7, "Character", kLightMagenta});
  Paint(image, {6, 8, "Placements", kLightMagenta});
  int row = 10;
  for (const KeyLine& line : kKeyLines) {
    int column = 5;
    Paint(image, {column, row, line.name, kWhite});
    column += static_cast<int>(line.name.size());
    Paint(image, {column, row, line.dots, kDarkGrey});
    column += static_cast<int>(line.dots.size());
    Paint(image, {column, row, line.word, kBlack});
    ++row;
  }

  Paint(image, {63, 9, "├■[", kLightMagenta});
  Paint(image, {66, 9, " The Cast ", kWhite});
  Paint(image, {76, 9, "]■┤", kBlack});
  for (row = 10; row <= 17; ++row) {
    Paint(image, {64, row, "▐", kDarkGrey});
    Repeat(image, 65, row, 12, " ", kBlack, kBlack);
    Paint(image, {77, row, "▌", kLightMagenta});
  }
  row = 11;
  for (const CastLine& member : kCast) {
    Paint(image, {67, row, member.glyph, member.colour, kBlack});
    Paint(image, {69, row, member.name, kLightBlue, kBlack});
    ++row;
  }
  Paint(image, {63, 18, "├", kLightMagenta});
  Repeat(image, 64, 18, 14, "─", kLightMagenta);
  Paint(image, {78, 18, "┤", kBlack});
  return image;
}

}  // namespace

const Image& HelpPanelImage() {
  static const Image image = BuildImage();
  return image;
}

}  // namespace editor
