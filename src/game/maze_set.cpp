#include "game/maze_set.h"

#include <cerrno>

#include "door/console_output.h"
#include "platform/program_end.h"
#include "text/number_text.h"

namespace game {
namespace {

constexpr std::string_view kDefaultMazeName = "MAZE.1";

// Why a maze of the set cannot be played, or nothing when it can.
std::string_view Unplayable(const MazeLayout& maze) {
  if (!maze.playerFound) return "it has no start for Nibblet";
  if (maze.ghostsFound < kGhostCount) return "it has fewer than four ghosts";
  return {};
}

void NoteSkippedMaze(door::Door& door, Game& game, const std::string& name,
                     std::string_view reason) {
  std::string note = "Skipped " + text::UpperText(name) + ": " + std::string(reason) + ".";
  door::LocalWrite(door, "\r\n\xFE " + note + "\r\n");
  game.skippedMazes.push_back(std::move(note));
}

}  // namespace

void EnsureMazeFile() {
  if (text::FileExists("MAZE.*")) return;
  const auto& lines = DefaultMazeLines();
  const int error = WriteMazeFile(kDefaultMazeName, lines);
  if (error != 0) platform::ThrowFileError("write", std::string(kDefaultMazeName), error);
}

void CountMazes(MazeSet& mazes) {
  mazes.mazeCount = 1;
  for (int n = 1; n <= kMaxMazeNumber; ++n) {
    if (!text::FileExists("MAZE." + text::LongToText(n))) break;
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

void LoadMaze(door::Door& door, Game& game) {
  // Each maze of the set is tried at most once, from the next number on.
  for (int tries = 0; tries < game.mazes.mazeCount; ++tries) {
    const std::string name = NextMazeName(game.mazes);
    int error = 0;
    const auto lines = ReadMazeLines(name, error);
    if (!lines) {
      // Removed (or replaced by a directory) since the set was counted.
      if (error == ENOENT || error == EISDIR) {
        NoteSkippedMaze(door, game, name, "the file is gone");
        continue;
      }
      platform::ThrowFileError("read", name, error);
    }
    const MazeLayout maze = ParseMaze(*lines);
    if (const auto reason = Unplayable(maze); !reason.empty()) {
      NoteSkippedMaze(door, game, name, reason);
      continue;
    }
    PlaceMaze(game.board, maze);
    return;
  }
  const auto& lines = DefaultMazeLines();
  PlaceMaze(game.board, ParseMaze(lines));
}

}  // namespace game
