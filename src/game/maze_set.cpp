#include "game/maze_set.h"

#include <cerrno>
#include <cstddef>
#include <cstdint>
#include <string_view>

#include "os/files.h"
#include "os/program_end.h"
#include "text/number_text.h"
#include "text/string_text.h"

namespace game {
namespace {

constexpr std::string_view kDefaultMazeName = "MAZE.1";

// The screen is about to be cleared for the level, so the note goes to the
// call's list, which is reported when the call ends; each maze once.
void NoteSkippedMaze(Game& game, const std::string& name, std::string_view reason) {
  if (game.skippedMazes == nullptr) return;
  const std::string fileName = text::UpperText(name);
  for (const SkippedMaze& skipped : *game.skippedMazes)
    if (skipped.fileName == fileName) return;
  game.skippedMazes->push_back({fileName, std::string(reason)});
}

}  // namespace

void EnsureMazeFile() {
  if (os::FileExists("MAZE.*")) return;
  const auto& lines = maze::DefaultMazeLines();
  const int error = maze::WriteMazeFile(kDefaultMazeName, lines);
  if (error != 0) os::ThrowFileError("write", std::string(kDefaultMazeName), error);
}

void CountMazes(MazeSet& mazes) {
  mazes.mazeCount = 1;
  for (int n = 1; n <= maze::kMaxMazeNumber; ++n) {
    if (!os::FileExists("MAZE." + text::LongToText(n))) break;
    mazes.mazeCount = static_cast<std::int16_t>(n);
  }
}

std::string NextMazeName(MazeSet& mazes) {
  ++mazes.mazeNumber;
  if (mazes.mazeNumber > mazes.mazeCount) mazes.mazeNumber = 1;
  return "maze." + text::LongToText(mazes.mazeNumber);
}

void PlaceMaze(Board& board, const MazeLayout& maze) {
  board.cells = maze.cells;
  Player& player = board.player;
  player.start = player.position = player.previous = player.next = maze.playerStart;
  for (std::size_t k = 0; k < board.ghosts.size(); ++k) {
    Ghost& ghost = board.ghosts[k];
    ghost.start = ghost.position = ghost.old = maze.ghostStarts[k];
  }
  board.dotCount = maze.dotCount;
  board.dotsLeft = maze.dotCount;
  board.dotsEaten = 0;
}

void LoadMaze(door::Door&, Game& game) {
  // Each maze of the set is tried at most once, from the next number on.
  for (int tries = 0; tries < game.mazes.mazeCount; ++tries) {
    const std::string name = NextMazeName(game.mazes);
    int error = 0;
    const auto lines = maze::ReadMazeLines(name, error);
    if (!lines) {
      // Removed (or replaced by a directory) since the set was counted.
      if (error == ENOENT || error == EISDIR) {
        NoteSkippedMaze(game, name, "the file is gone");
        continue;
      }
      os::ThrowFileError("read", name, error);
    }
    const MazeLayout maze = maze::ParseMaze(*lines);
    if (const auto reason = maze.UnplayableReason(); !reason.empty()) {
      NoteSkippedMaze(game, name, reason);
      continue;
    }
    PlaceMaze(game.board, maze);
    return;
  }
  const auto& lines = maze::DefaultMazeLines();
  PlaceMaze(game.board, maze::ParseMaze(lines));
}

}  // namespace game
