// Mazes drawn in plain characters for the tests of the maze file and of
// the game built on it.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "maze/maze_file.h"

namespace maze_test {

// A maze picture in plain characters: '#' a wall, 'P' the player's start,
// 'G' a ghost's start; every other character stands for itself.
inline std::vector<std::string> MazeLines(const std::vector<std::string>& picture) {
  std::vector<std::string> lines;
  for (const auto& row : picture) {
    std::string line;
    for (char c : row) {
      if (c == '#')
        line += static_cast<char>(maze::kWallMark);
      else if (c == 'P')
        line += static_cast<char>(maze::kPlayerMark);
      else if (c == 'G')
        line += static_cast<char>(maze::kGhostMark);
      else
        line += c;
    }
    lines.push_back(line);
  }
  return lines;
}

inline std::string MazeFile(const std::vector<std::string>& picture) {
  const auto lines = MazeLines(picture);
  return maze::MazeFileText(lines);
}

inline maze::Position At(int column, int row) {
  return {static_cast<std::int16_t>(column), static_cast<std::int16_t>(row)};
}

}  // namespace maze_test
