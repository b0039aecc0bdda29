#include "screens/top_ten_bulletin.h"

#include <cerrno>
#include <cstdint>
#include <span>
#include <string>
#include <string_view>

#include "caller/ansi_sequences.h"
#include "door/console_output.h"
#include "console/cp437.h"
#include "os/files.h"
#include "os/program_end.h"
#include "screens/table_screens.h"
#include "text/string_text.h"

namespace screens {

namespace {

// Text attributes of the bulletin's parts.
constexpr std::uint8_t kPlain = 0x07;
constexpr std::uint8_t kEdgeFace = 0x70;    // light grey blank
constexpr std::uint8_t kEdgeLine = 0x78;    // dark grey on light grey
constexpr std::uint8_t kBlock = 0x09;       // light blue
constexpr std::uint8_t kBlockBase = 0x19;   // light blue over its blue shadow
constexpr std::uint8_t kShadow = 0x01;      // blue
constexpr std::uint8_t kPlateLit = 0x7F;    // white on light grey
constexpr std::uint8_t kPlateShade = 0x70;  // black on light grey
constexpr std::uint8_t kRank = 0x0F;
constexpr std::uint8_t kFirstEntry = 0x0F;
constexpr std::uint8_t kOtherEntry = 0x09;

constexpr int kLeftMargin = 8;
constexpr int kInnerWidth = 55;  // columns 11 to 65, between the edges
constexpr int kNameWidth = 29;
constexpr int kScoreWidth = 16;
constexpr int kTitleIndent = 16;  // the title starts in column 30, 16 inside the plate
constexpr std::string_view kTitle = "Nibblet Top Ten";

// One picture row being built: colour changes only where the colour changes.
class Line {
 public:
  // Each line starts from the terminal's plain colour with the blank margin.
  Line() : bytes_(std::string(caller::kAnsiPlainColour) + std::string(kLeftMargin, ' ')) {}
  Line& Colour(std::uint8_t attribute) {
    if (attribute != current_) {
      bytes_ += caller::AnsiColourSequence(attribute);
      current_ = attribute;
    }
    return *this;
  }
  Line& Put(std::uint8_t attribute, std::string_view utf8, int count = 1) {
    Colour(attribute);
    const std::string glyph = console::Cp437(utf8);
    for (int i = 0; i < count; ++i) bytes_ += glyph;
    return *this;
  }
  Line& Text(std::uint8_t attribute, std::string_view cp437) {
    Colour(attribute);
    bytes_ += cp437;
    return *this;
  }
  // Back to the plain colour before the line end, so that no colour runs on.
  std::string Finish(std::string_view ending = "") {
    return bytes_ + std::string(caller::kAnsiPlainColour) + std::string(ending) + "\r\n";
  }

 private:
  std::string bytes_;
  int current_ = kPlain;
};

// The grey frame's top, middle and bottom edges, and its sides.
std::string EdgeRow(std::string_view glyph, std::string_view ending = "") {
  return Line()
      .Put(kEdgeFace, " ")
      .Put(kEdgeLine, glyph, kInnerWidth + 2)
      .Put(kEdgeFace, " ")
      .Finish(ending);
}

Line& LeftSide(Line& line) {
  return line.Put(kEdgeFace, " ").Put(kEdgeLine, "▌");
}
std::string RightSide(Line& line) {
  return line.Put(kEdgeLine, "▐").Put(kEdgeFace, " ").Finish();
}

// The title block: a light blue block with a blue shadow on its right and
// bottom, holding a grey plate boxed white above and left, black below and
// right, with the title on it.
std::string TitleRow(int r) {
  Line line;
  LeftSide(line);
  if (r == 0) {
    line.Put(kBlock, "█", kInnerWidth - 1).Put(kShadow, "▄");
  } else if (r == 4) {
    line.Put(kBlock, "▀").Put(kBlockBase, "▀", kInnerWidth - 2).Put(kShadow, "█");
  } else {
    line.Put(kBlock, "█", 3);
    if (r == 1) {
      line.Put(kPlateLit, "┌").Put(kPlateLit, "─", 47).Put(kPlateShade, "┐");
    } else if (r == 2) {
      line.Put(kPlateLit, "│")
          .Put(kPlateLit, " ", kTitleIndent - 1)
          .Text(kPlateLit, kTitle)
          .Put(kPlateLit, " ", 47 - kTitleIndent + 1 - static_cast<int>(kTitle.size()))
          .Put(kPlateShade, "│");
    } else {
      line.Put(kPlateLit, "└").Put(kPlateShade, "─", 47).Put(kPlateShade, "┘");
    }
    line.Put(kBlock, "█", 2).Put(kShadow, "█");
  }
  return RightSide(line);
}

// Entry k: the rank ending in column 13, the name from column 15 padded to
// 29 characters, the score right-aligned in 16 columns after three blanks.
std::string EntryRow(const formats::HighScoreTable& table, int k) {
  std::string name = table.names[k - 1];
  if (name.size() < kNameWidth) name.resize(kNameWidth, ' ');
  const std::uint8_t colour = k == 1 ? kFirstEntry : kOtherEntry;
  Line line;
  LeftSide(line)
      .Text(kRank, text::PadLeft(std::to_string(k), 3))
      .Text(kPlain, " ")
      .Text(colour, name)
      .Text(kPlain, "   ")
      .Text(colour, text::PadLeft(ScoreText(table.scores[k - 1]), kScoreWidth))
      .Text(kPlain, "   ");
  return RightSide(line);
}

}  // namespace

std::string TopTenBulletin(const formats::HighScoreTable& table) {
  std::string file = EdgeRow("▄");
  for (int r = 0; r < 5; ++r) file += TitleRow(r);
  file += EdgeRow("▄");
  Line blank;
  LeftSide(blank).Text(kPlain, std::string(kInnerWidth, ' '));
  const std::string blankRow = RightSide(blank);
  file += blankRow;
  for (int k = 1; k <= formats::kHighScoreEntries; ++k) file += EntryRow(table, k);
  file += blankRow;
  file += EdgeRow("▀", caller::AnsiMove(255, 'D'));
  return file;
}

void WriteTopTenBulletin(const formats::HighScoreTable& table) {
  // Replaced whole, so a failed write leaves the last bulletin for the BBS.
  const int error = os::ReplaceWholeFile(kBulletinFile, TopTenBulletin(table));
  if (error != 0) os::ThrowFileError("write", kBulletinFile, error);
}

}  // namespace screens
