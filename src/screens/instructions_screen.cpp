/*
 * Shows two pages of centred instruction text. Each page begins with a fresh screen and the shared
 * heading and ends with an indented pause prompt. Every line is a coded UTF-8 string, converted to
 * CP437 and centred on its own; an empty entry is written as a bare line end. The one live value,
 * the extra-life points from the statistics record, is formatted with thousands separators at call
 * time and appended to a fixed line before that line is centred.
 */
#include "screens/instructions_screen.h"

#include <array>
#include <cstddef>
#include <string>
#include <string_view>

#include "console/cp437.h"
#include "prompts/colour_writer.h"
#include "text/number_text.h"
#include "version.h"

namespace screens {

namespace {

// The lines of the two pages, colour codes and all; an empty line is a
// line end alone. Cyan text, light cyan punctuation, yellow bullets.
constexpr std::array<std::string_view, 3> kHeading = {{
    R"(^\0E)" NIBBLET_TITLE,
    R"(^\09──────────────)",
    "",
}};

// Lines run on across entries and arrays: the last entry here is finished by the first line of
// kPageOneMoreLines.
constexpr std::array<std::string_view, 12> kPageOneLines = {{
    R"(^\03Nibblet is loosely based on an old arcade favourite^\0B.)",
    R"(^\03Its object is just as simple^\0B: ^\03eat all the dots you can^\0B,)",
    R"(^\03but don^\0B'^\03t let the ghosts eat you^\0B!)",
    "",
    R"(^\03A few notes on Nibblet^\0B:)",
    "",
    R"(^\0E∙ ^\03There are no ^\0B'^\03Power Pellets^\0B', ^\03more fun without^\0B!)",
    R"(^\0E∙ ^\03The ghosts do not run patterns^\0B.  ^\03They know where you are^\0B, ^\03can see)",
    R"(^\03through walls^\0B, ^\03and are all around pretty smart guys^\0B, ^\03for ghosts that is^\0B.)",
    R"(^\03There ARE certain ways you can trick them^\0B, ^\03but that^\0B'^\03s for you to figure out^\0B!)",
    R"(^\0E∙ ^\03Ghosts cannot go through tunnels^\0B, ^\03however you can^\0B.)",
    R"(^\0E∙ ^\03Once you move in a direction^\0B, ^\03you contimue to move until you change)",
}};

constexpr std::array<std::string_view, 2> kPageOneMoreLines = {{
    R"(^\03directions^\0B, ^\03run into a wall or are eaten^\0B.)",
    R"(^\0E- ^\03The round is over when you have eaten all available dots^\0B.)",
}};

// The line ends in a colour code with no text after it, so the number appended in
// InstructionsScreen takes that colour. The rest of the sentence follows on the next line.
constexpr std::string_view kExtraLifeLine =
    R"(^\0E- ^\03You begin with ^\0E3 ^\03lives and earn an additional life for every ^\0E)";
constexpr std::string_view kExtraLifeLineEnd = R"(^\03 points you earn^\0B.)";

constexpr std::array<std::string_view, 12> kPageTwoLines = {{
    R"(^\03A few more notes on Nibblet^\0B:)",
    "",
    R"(^\0E- ^\03Dots are worth ^\0E1 ^\03point each^\0B.)",
    R"(^\0E- ^\03Nibblet^\0B'^\03s speed increases with each level you complete^\0B.)",
    R"(^\0E- ^\03The Ghosts^\0B'^\03 speed also increases with each level you complete^\0B.)",
    R"(^\0E- ^\03Nibblet ships with 50 stock mazes and cycles through them in order^\0B.)",
    R"(^\0E- ^\03Nibblet also ships with a maze editor so that the sysop may edit the)",
    R"(^\03stock mazes and^\0B/^\03or create his^\0B/^\03her own mazes^\0B.)",
    R"(^\0E- ^\03Build a maze set of your own and share it with other boards^\0B!)",
    "",
    R"(^\0EWhen at the beginning of a level, press a directional key to start!)",
    "",
}};

constexpr int kPromptIndent = 34;
constexpr int kEnjoyIndent = 50;

// Conversion comes before centring, so a glyph such as "∙", three bytes in UTF-8, is a single byte
// in the text Centred is given.
void WriteCentred(door::Door& door, std::string_view line) {
  if (line.empty()) {
    prompts::NewLine(door);
    return;
  }
  prompts::WriteCodedLine(door, prompts::Centred(console::Cp437(line)));
}

template <std::size_t N>
void WriteCentredLines(door::Door& door, const std::array<std::string_view, N>& lines) {
  for (const std::string_view line : lines) WriteCentred(door, line);
}

void StartPage(door::Door& door) {
  prompts::FreshScreen(door);
  WriteCentredLines(door, kHeading);
}

void EndPage(door::Door& door) {
  prompts::WriteCoded(door, std::string(kPromptIndent, ' '));
  prompts::PausePrompt(door);
}

}  // namespace

void InstructionsScreen(door::Door& door, const records::Records& records) {
  // AddThousands changes the text in place, so it must run before the text is appended to the
  // line.
  std::string extraLife = text::RealToText(records.stats.extraLifePoints, 10);
  text::AddThousands(extraLife);

  StartPage(door);
  WriteCentredLines(door, kPageOneLines);
  WriteCentredLines(door, kPageOneMoreLines);
  WriteCentred(door, std::string(kExtraLifeLine) + extraLife);
  WriteCentred(door, kExtraLifeLineEnd);
  prompts::NewLine(door);
  EndPage(door);

  StartPage(door);
  WriteCentredLines(door, kPageTwoLines);
  // The closing line is not centred but indented by a fixed 50 columns.
  prompts::WriteCodedLine(door, std::string(kEnjoyIndent, ' ') + R"(^\09Enjoy!)");
  prompts::NewLine(door);
  EndPage(door);
}

}  // namespace screens
