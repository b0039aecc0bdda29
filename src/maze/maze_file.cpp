/*
 * Converts between maze files and the board. The default maze is kept as a plain-character picture
 * and mapped once into file bytes. SplitMazeLines and ReadMazeLines turn file bytes into lines,
 * and MazeFileText and WriteMazeFile turn rows back into file text. ParseMaze turns lines into a
 * MazeLayout of wall, dot and empty cells, with the start positions and the dot count.
 */
#include "maze/maze_file.h"

#include <algorithm>
#include <cerrno>
#include <cstddef>

#include "os/files.h"

namespace maze {
namespace {

// The default maze drawn in plain characters: '#' a wall, 'P' the player's
// start, 'G' a ghost's start, ' ' a dot. Rows 3, 11 and 19 are tunnels.
constexpr std::array<std::string_view, kMazeRows> kDefaultPicture = {
    "########################################",  //
    "####G          ##########          G####",  //
    "#### #### ####            #### #### ####",  //
    "     #### #### ########## #### ####     ",  //
    "#### #### ####            #### #### ####",  //
    "#### #### #### ########## #### #### ####",  //
    "#### ####      ###    ###      #### ####",  //
    "#### ######### ### ## ### ######### ####",  //
    "####     #####     ##     #####     ####",  //
    "#### ### ##### ########## ##### ### ####",  //
    "#### ### ##### ##      ## ##### ### ####",  //
    "     ###          ####          ###     ",  //
    "#### ### ##### ##  P   ## ##### ### ####",  //
    "#### ### ##### ########## ##### ### ####",  //
    "####     #####     ##     #####     ####",  //
    "#### ######### ### ## ### ######### ####",  //
    "#### ####      ###    ###      #### ####",  //
    "#### #### #### ########## #### #### ####",  //
    "#### #### ####            #### #### ####",  //
    "     #### #### ########## #### ####     ",  //
    "#### #### ####            #### #### ####",  //
    "####G          ##########          G####",  //
    "########################################",  //
};

// Any character other than '#', 'P' and 'G' becomes an open cell.
char MazeCharacter(char picture) {
  switch (picture) {
    case '#':
      return static_cast<char>(kWallMark);
    case 'P':
      return static_cast<char>(kPlayerMark);
    case 'G':
      return static_cast<char>(kGhostMark);
    default:
      return static_cast<char>(kOpenMark);
  }
}

}  // namespace

const std::array<std::string, kMazeRows>& DefaultMazeLines() {
  // The array is built on the first call and kept for the rest of the program; later calls return
  // the same array.
  static const std::array<std::string, kMazeRows> lines = [] {
    std::array<std::string, kMazeRows> result;
    for (int row = 0; row < kMazeRows; ++row)
      for (char c : kDefaultPicture[static_cast<std::size_t>(row)])
        result[static_cast<std::size_t>(row)] += MazeCharacter(c);
    return result;
  }();
  return lines;
}

std::vector<std::string> SplitMazeLines(std::string_view bytes) {
  std::vector<std::string> lines;
  std::size_t i = 0;
  while (i < bytes.size()) {
    std::size_t end = i;
    while (end < bytes.size() && bytes[end] != '\r' && bytes[end] != '\n') ++end;
    // Only the first kMaxLineLength bytes are kept. Because end has already scanned past the rest,
    // the line's tail is skipped rather than split into further lines.
    lines.emplace_back(bytes.substr(i, std::min(end - i, kMaxLineLength)));
    i = end;
    // Example: ab CR LF cd CR ef LF gives ab, cd and ef, with no empty line after the last end. LF
    // LF alone gives two empty lines.
    if (i < bytes.size() && bytes[i] == '\r') {
      ++i;
      if (i < bytes.size() && bytes[i] == '\n') ++i;
    } else if (i < bytes.size()) {
      ++i;  // a LF
    }
  }
  return lines;
}

std::optional<std::vector<std::string>> ReadMazeLines(std::string_view name, int& error) {
  const auto bytes = os::ReadWholeFile(name, error);
  if (!bytes) return std::nullopt;
  return SplitMazeLines(*bytes);
}

std::string MazeFileText(std::span<const std::string> rows) {
  std::string text;
  // Each row takes 40 bytes plus CR LF, so 23 rows reserve 966 bytes.
  text.reserve(rows.size() * (kMazeColumns + 2));
  for (const auto& row : rows) {
    std::string line = row.substr(0, kMazeColumns);
    line.resize(kMazeColumns, static_cast<char>(kOpenMark));
    text += line;
    text += "\r\n";
  }
  return text;
}

int WriteMazeFile(std::string_view name, std::span<const std::string> rows) {
  return os::WriteWholeFile(name, MazeFileText(rows));
}

MazeLayout ParseMaze(std::span<const std::string> lines) {
  MazeLayout maze;
  // Every cell starts as wall, so rows with no line in `lines` stay wall.
  for (auto& row : maze.cells) row.fill(kWall);
  const std::size_t rows = std::min(lines.size(), static_cast<std::size_t>(kMazeRows));
  for (std::size_t row = 0; row < rows; ++row) {
    const std::string& line = lines[row];
    for (int column = 0; column < kMazeColumns; ++column) {
      // Columns past the end of a short line read as open, so they become dots.
      const auto c = static_cast<std::size_t>(column) < line.size()
                         ? static_cast<std::uint8_t>(line[static_cast<std::size_t>(column)])
                         : kOpenMark;
      const Position here{static_cast<std::int16_t>(column), static_cast<std::int16_t>(row)};
      std::uint8_t& cell = maze.cells[row][static_cast<std::size_t>(column)];
      // Only the first player mark is a start, and its cell is empty rather than a dot. Later
      // player marks fall through to dots.
      if (c == kPlayerMark && !maze.playerFound) {
        maze.playerFound = true;
        maze.playerStart = here;
        cell = kEmpty;
      } else if (c == kGhostMark && maze.ghostsFound < kGhostCount) {
        maze.ghostStarts[static_cast<std::size_t>(maze.ghostsFound++)] = here;
        cell = kDot;
        ++maze.dotCount;
      } else if (c == kOpenMark || c == kPlayerMark || c == kGhostMark) {
        cell = kDot;
        ++maze.dotCount;
      } else {
        // Every other byte, including kWallMark and kSquareMark, is wall.
        cell = kWall;
      }
    }
  }
  return maze;
}

}  // namespace maze
