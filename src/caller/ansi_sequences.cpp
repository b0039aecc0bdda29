/*
 * Builds every ANSI escape string the door sends: each function writes the CSI, decimal parameters
 * joined by semicolons, and one final letter. The string-returning forms wrap the Append forms or
 * share AppendNumber, so all output shares one format.
 */
#include "caller/ansi_sequences.h"

#include <charconv>

#include "console/pc_colours.h"

namespace caller {
namespace {

constexpr std::string_view kCsi = "\x1b[";

void AppendNumber(std::string& out, int n) {
  // Twelve chars hold any 32-bit int with its sign, so to_chars cannot run out of room.
  char digits[12];
  const auto end = std::to_chars(digits, digits + sizeof digits, n).ptr;
  out.append(digits, end);
}

}  // namespace

std::string AnsiColourSequence(std::uint8_t attribute) {
  // At most five parameters: reset, blink, bold, foreground, background.
  int parameters[5];
  std::size_t count = 0;
  parameters[count++] = 0;
  if (attribute & 0x80) parameters[count++] = 5;
  if (attribute & 0x08) parameters[count++] = 1;
  // For 0x8F the parameters are 0, 5, 1, then 30 plus the table's digit for 7 and 40 plus its
  // digit for 0.
  parameters[count++] = 30 + console::kAnsiDigitOfPcColour[attribute & 7];
  parameters[count++] = 40 + console::kAnsiDigitOfPcColour[(attribute >> 4) & 7];
  std::string sequence;
  AppendAnsiRendition(sequence, std::span<const int>(parameters, count));
  return sequence;
}

void AppendAnsiRendition(std::string& out, std::span<const int> parameters) {
  out += kCsi;
  for (std::size_t i = 0; i < parameters.size(); ++i) {
    if (i != 0) out += ';';
    AppendNumber(out, parameters[i]);
  }
  out += 'm';
}

std::string AnsiPosition(int column, int row) {
  std::string out(kCsi);
  AppendNumber(out, row);
  out += ';';
  AppendNumber(out, column);
  out += 'H';
  return out;
}

void AppendShortAnsiPosition(std::string& out, int column, int row) {
  out += kCsi;
  // The row is written unless both are 1, since a column needs a row before it: column 5 of row 1
  // gives ESC[1;5H.
  if (row != 1 || column != 1) AppendNumber(out, row);
  if (column != 1) {
    out += ';';
    AppendNumber(out, column);
  }
  out += 'H';
}

void AppendAnsiMove(std::string& out, int count, char letter) {
  out += kCsi;
  // A count of 0 is still written out.
  if (count != 1) AppendNumber(out, count);
  out += letter;
}

std::string AnsiMove(int count, char letter) {
  std::string out;
  AppendAnsiMove(out, count, letter);
  return out;
}

}  // namespace caller
