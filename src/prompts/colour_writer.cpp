#include "prompts/colour_writer.h"

#include <cstddef>
#include <utility>

#include "door/console_output.h"
#include "sysop/key_wait.h"
#include "sysop/supervision.h"
#include "text/string_text.h"

namespace prompts {

namespace {

constexpr char kCaret = '^';
constexpr char kBackslash = '\\';
constexpr int kCodeLength = 4;
constexpr char kSquare = '\xFE';      // ■
constexpr char kBorderLine = '\xC4';  // ─
constexpr int kPromptWidth = 13;

// A code is caret, backslash and two more characters, all within the text.
// A caret and backslash cut off by the end of the text are no code: they are
// written as plain characters, so that a typed or imported text shows every
// character it holds and the colour stays as it was.
bool CodeAt(std::string_view text, std::size_t i) {
  return text[i] == kCaret && i + kCodeLength <= text.size() && text[i + 1] == kBackslash;
}

// Upper-case hexadecimal only; every other character counts as 0.
int ColourDigit(char c) {
  if (c >= '0' && c <= '9') return c - '0';
  if (c >= 'A' && c <= 'F') return c - 'A' + 10;
  return 0;
}

void WriteEach(door::Door& door, std::string_view text) {
  for (std::size_t i = 0; i < text.size(); ++i) door::WriteText(door, text.substr(i, 1));
}

struct BorderPiece {
  int foreground;
  std::string_view text;
};

constexpr BorderPiece kBorderPrompt[] = {
    {4, "["}, {15, "\xFE"}, {4, "] "}, {0, "PAUSE"}, {4, " ["}, {15, "\xFE"}, {4, "]"},
};

}  // namespace

void WriteCoded(door::Door& door, std::string_view text) {
  std::size_t i = 0;
  while (i < text.size()) {
    if (!CodeAt(text, i)) {
      door::WriteText(door, text.substr(i, 1));
      ++i;
      continue;
    }
    const std::string_view word = text.substr(i + 2, 2);
    if (word == "CL") {
      sysop::ClearScreen(door);
    } else if (word == "LF") {
      NewLine(door);
    } else {
      door::SetColour(door, ColourDigit(word[1]), ColourDigit(word[0]));
    }
    i += kCodeLength;
  }
}

void WriteCodedLine(door::Door& door, std::string_view text) {
  WriteCoded(door, text);
  NewLine(door);
}

void NewLine(door::Door& door) {
  door::WriteTextLine(door, "");
}

void NewLines(door::Door& door, int count) {
  for (int i = 0; i < count; ++i) NewLine(door);
}

void FreshScreen(door::Door& door) {
  door::SetColour(door, 15, 0);
  sysop::ClearScreen(door);
}

void PausePrompt(door::Door& door) {
  WriteCoded(door, "^\\04[^\\0F\xFE^\\04]^\\01 PAUSE ^\\04[^\\0F\xFE^\\04]^\\0F");
  sysop::WaitKey(door);
  // Back, blank, back: a terminal's backspace only moves the cursor, so the
  // caller's copy of the prompt is blanked as the local one is.
  std::string erase;
  for (int i = 0; i < kPromptWidth; ++i) erase += "\b \b";
  WriteEach(door, erase);
}

void PauseOnBorder(door::Door& door, std::uint8_t background) {
  if (door.caller.Ansi()) {
    for (const BorderPiece& piece : kBorderPrompt) {
      door::SetColour(door, piece.foreground, background);
      WriteCoded(door, piece.text);
    }
  } else {
    WriteCoded(door, std::string("[") + kSquare + "] PAUSE [" + kSquare + "]");
  }
  door::SetColour(door, 15, background);
  sysop::WaitKey(door);
  WriteEach(door, std::string(kPromptWidth, '\b') + std::string(kPromptWidth, kBorderLine));
}

std::string VisibleText(std::string_view text) {
  std::string visible;
  std::size_t i = 0;
  while (i < text.size()) {
    if (CodeAt(text, i)) {
      i += kCodeLength;
    } else {
      visible += text[i++];
    }
  }
  return text::CutText(std::move(visible));
}

std::string Centred(std::string_view text) {
  const auto visible = static_cast<int>(VisibleText(text).size());
  const int pad = 40 - visible / 2;
  std::string result;
  if (pad > 0) result.assign(static_cast<std::size_t>(pad), ' ');
  result += text;
  return text::CutText(std::move(result));
}

std::uint8_t ReadChoice(door::Door& door, std::string_view allowed) {
  for (;;) {
    auto key = static_cast<char>(sysop::WaitKey(door));
    if (key >= 'a' && key <= 'z') key = static_cast<char>(key - 'a' + 'A');
    if (allowed.find(key) != allowed.npos) return static_cast<std::uint8_t>(key);
  }
}

}  // namespace prompts
