// The maze file: a DOS text file of 23 lines of 40 characters, one character
// per cell. A blank is an open cell with a dot, "►" (16) the player's start,
// "Ω" (234) a ghost's start, any other byte a wall. The door game reads it and
// the maze editor reads and writes it, both through this file.
#pragma once

#include <array>
#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace maze {

inline constexpr int kMazeColumns = 40;
inline constexpr int kMazeRows = 23;
inline constexpr int kGhostCount = 4;
// The door plays the maze files MAZE.1 up to this number at most.
inline constexpr int kMaxMazeNumber = 999;
// Longest line the reader keeps; the rest of a longer line is skipped.
inline constexpr std::size_t kMaxLineLength = 255;

inline constexpr std::uint8_t kOpenMark = ' ';
inline constexpr std::uint8_t kPlayerMark = 16;   // ►
inline constexpr std::uint8_t kGhostMark = 234;   // Ω
inline constexpr std::uint8_t kWallMark = 176;    // ░, what the editor writes for a wall
inline constexpr std::uint8_t kSquareMark = 254;  // ■, a wall too, placed by the editor

// Cell codes of the board.
enum CellCode : std::uint8_t { kWall = 0, kDot = 1, kEmpty = 2 };

struct Position {
  std::int16_t column = 0;
  std::int16_t row = 0;
  friend bool operator==(const Position&, const Position&) = default;
};

using CellGrid = std::array<std::array<std::uint8_t, kMazeColumns>, kMazeRows>;

// What a maze file's text gives the board: the cells, the starts that were
// found, and the dot count.
struct MazeLayout {
  CellGrid cells{};
  bool playerFound = false;
  Position playerStart;
  int ghostsFound = 0;
  std::array<Position, kGhostCount> ghostStarts{};
  std::int16_t dotCount = 0;

  // Only a maze with a start for the player and for every ghost can be played.
  bool Playable() const { return UnplayableReason().empty(); }
  // Why the maze cannot be played, or nothing when it can.
  std::string_view UnplayableReason() const {
    if (!playerFound) return "it has no start for Nibblet";
    if (ghostsFound < kGhostCount) return "it has fewer than four ghosts";
    return {};
  }
};

// The built-in default maze, 23 lines of 40 CP437 characters.
const std::array<std::string, kMazeRows>& DefaultMazeLines();

// A maze file's bytes as text lines, without their line ends. A line ends at
// CR LF, LF or a lone CR; each is cut at kMaxLineLength characters. A last
// line without an end counts; an empty file has no lines.
std::vector<std::string> SplitMazeLines(std::string_view bytes);

// The lines of the maze file `name` (a DOS-style name, found without regard
// to case). Gives nothing and sets `error` (errno) when it cannot be read.
std::optional<std::vector<std::string>> ReadMazeLines(std::string_view name, int& error);

// The file text for the given rows: each row padded with blanks or cut to 40
// characters and ended by CR LF; 966 bytes for 23 rows.
std::string MazeFileText(std::span<const std::string> rows);

// Creates or replaces `name` with MazeFileText(rows); 0 or errno.
int WriteMazeFile(std::string_view name, std::span<const std::string> rows);

// The board's reading of a maze's lines: lines past the 23rd are ignored,
// rows without a line stay wall, a short line is padded with dots, a second
// "►" and a fifth "Ω" are dots.
MazeLayout ParseMaze(std::span<const std::string> lines);

}  // namespace maze
