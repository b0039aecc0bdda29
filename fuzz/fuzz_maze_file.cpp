// Any bytes as a maze file: the reader, the board's parse and the editor's
// check never fail, and the starts they find lie inside the maze.
#include <cstdint>
#include <cstdlib>
#include <string_view>

#include "editor/maze_check.h"
#include "maze/maze_file.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const auto lines =
      maze::SplitMazeLines(std::string_view(reinterpret_cast<const char*>(data), size));
  const auto layout = maze::ParseMaze(lines);
  auto inside = [](const maze::Position& p) {
    return p.column >= 0 && p.column < maze::kMazeColumns && p.row >= 0 && p.row < maze::kMazeRows;
  };
  if (layout.playerFound && !inside(layout.playerStart)) std::abort();
  for (int g = 0; g < layout.ghostsFound; ++g)
    if (!inside(layout.ghostStarts[static_cast<std::size_t>(g)])) std::abort();
  const auto check = editor::CheckMaze(lines);
  (void)editor::MazeCheckReport("MAZE.1", check);
  return 0;
}
