#include "editor/maze_check.h"

#include <algorithm>
#include <array>
#include <cctype>
#include <cerrno>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <deque>
#include <map>

#include "os/files.h"

namespace editor {
namespace {

using maze::kMazeColumns;
using maze::kMazeRows;
using maze::Position;

// How many unreachable dots a report names before it only counts the rest.
constexpr std::size_t kDotsNamed = 12;

// A position as the sysop finds it in the file: (character, line), from 1.
std::string PlaceText(Position p) {
  return "(" + std::to_string(p.column + 1) + "," + std::to_string(p.row + 1) + ")";
}

std::string PlacesText(std::span<const Position> places, std::size_t most) {
  std::string text;
  for (std::size_t i = 0; i < places.size() && i < most; ++i) {
    if (!text.empty()) text += ' ';
    text += PlaceText(places[i]);
  }
  if (places.size() > most) text += " and " + std::to_string(places.size() - most) + " more";
  return text;
}

bool Open(const maze::MazeLayout& layout, int column, int row) {
  return layout.cells[static_cast<std::size_t>(row)][static_cast<std::size_t>(column)] !=
         maze::kWall;
}

// Every open cell the player can walk to from its start.
std::array<std::array<bool, kMazeColumns>, kMazeRows> Reachable(const maze::MazeLayout& layout) {
  std::array<std::array<bool, kMazeColumns>, kMazeRows> seen{};
  std::deque<Position> todo{layout.playerStart};
  seen[static_cast<std::size_t>(layout.playerStart.row)]
      [static_cast<std::size_t>(layout.playerStart.column)] = true;
  constexpr std::array<std::array<int, 2>, 4> kSteps = {{{0, -1}, {0, 1}, {-1, 0}, {1, 0}}};
  while (!todo.empty()) {
    const Position here = todo.front();
    todo.pop_front();
    for (const auto& step : kSteps) {
      const int row = here.row + step[1];
      if (row < 0 || row >= kMazeRows) continue;
      const int column = (here.column + step[0] + kMazeColumns) % kMazeColumns;
      auto& mark = seen[static_cast<std::size_t>(row)][static_cast<std::size_t>(column)];
      if (mark || !Open(layout, column, row)) continue;
      mark = true;
      todo.push_back({static_cast<std::int16_t>(column), static_cast<std::int16_t>(row)});
    }
  }
  return seen;
}

// Maze-number order: MAZE.2 before MAZE.10; names without a number last.
long MazeNumberOf(const std::string& name) {
  const auto dot = name.find('.');
  if (dot == std::string::npos || dot + 1 >= name.size()) return -1;
  long number = 0;
  for (std::size_t i = dot + 1; i < name.size(); ++i) {
    if (name[i] < '0' || name[i] > '9' || number > 100000) return -1;
    number = number * 10 + (name[i] - '0');
  }
  return number;
}

}  // namespace

bool MazeCheck::HasProblems() const {
  return !Problems().empty();
}

std::vector<std::string> MazeCheck::Problems() const {
  std::vector<std::string> problems;
  if (lineCount > kMazeRows)
    problems.push_back(std::to_string(lineCount) + " lines; the game reads only the first " +
                       std::to_string(kMazeRows));
  for (const int line : longLines)
    problems.push_back("line " + std::to_string(line) + " is longer than " +
                       std::to_string(kMazeColumns) + " characters; the rest is not read");
  if (playerMarks.empty())
    problems.push_back("no player start (\xE2\x96\xBA); the game passes this maze over");
  else if (playerMarks.size() > 1)
    problems.push_back(std::to_string(playerMarks.size()) +
                       " player starts; the game starts at the first, the others are dots");
  if (ghostMarks.size() < maze::kGhostCount)
    problems.push_back(std::to_string(ghostMarks.size()) +
                       " ghost starts (\xCE\xA9), not 4; the game passes this maze over");
  else if (ghostMarks.size() > maze::kGhostCount)
    problems.push_back(std::to_string(ghostMarks.size()) +
                       " ghost starts, not 4; the ones after the fourth are dots");
  if (layout.dotCount == 0) problems.push_back("no dots to eat");
  if (!neverReached.empty()) problems.push_back("the door never plays this file: " + neverReached);
  if (!unreachableDots.empty())
    problems.push_back(std::to_string(unreachableDots.size()) +
                       (unreachableDots.size() == 1 ? " dot" : " dots") +
                       " the player can never reach, so the maze can never be cleared: " +
                       PlacesText(unreachableDots, kDotsNamed));
  return problems;
}

MazeCheck CheckMaze(std::span<const std::string> lines) {
  MazeCheck check;
  check.lineCount = static_cast<int>(lines.size());
  check.layout = maze::ParseMaze(lines);
  for (std::size_t row = 0; row < lines.size(); ++row) {
    const std::string& line = lines[row];
    if (line.size() > static_cast<std::size_t>(kMazeColumns))
      check.longLines.push_back(static_cast<int>(row) + 1);
    if (row >= static_cast<std::size_t>(kMazeRows)) continue;
    const std::size_t read = std::min(line.size(), static_cast<std::size_t>(kMazeColumns));
    for (std::size_t column = 0; column < read; ++column) {
      const Position here{static_cast<std::int16_t>(column), static_cast<std::int16_t>(row)};
      const auto c = static_cast<std::uint8_t>(line[column]);
      if (c == maze::kPlayerMark) check.playerMarks.push_back(here);
      if (c == maze::kGhostMark) check.ghostMarks.push_back(here);
    }
  }
  if (check.layout.playerFound) {
    const auto reachable = Reachable(check.layout);
    for (int row = 0; row < kMazeRows; ++row)
      for (int column = 0; column < kMazeColumns; ++column)
        if (check.layout.cells[static_cast<std::size_t>(row)][static_cast<std::size_t>(column)] ==
                maze::kDot &&
            !reachable[static_cast<std::size_t>(row)][static_cast<std::size_t>(column)])
          check.unreachableDots.push_back(
              {static_cast<std::int16_t>(column), static_cast<std::int16_t>(row)});
  }
  return check;
}

std::string MazeCheckReport(std::string_view name, const MazeCheck& check) {
  const maze::MazeLayout& layout = check.layout;
  std::string report(name);
  report += ": " + std::to_string(layout.dotCount) + " dots; player ";
  report += layout.playerFound ? PlaceText(layout.playerStart) : std::string("none");
  report += "; ghosts ";
  if (layout.ghostsFound == 0) report += "none";
  for (int k = 0; k < layout.ghostsFound; ++k) {
    if (k > 0) report += ' ';
    report += PlaceText(layout.ghostStarts[static_cast<std::size_t>(k)]);
  }
  const auto problems = check.Problems();
  report += problems.empty() ? "; good\n" : "\n";
  for (const auto& problem : problems) report += "  - " + problem + "\n";
  return report;
}

int LastMazeTheDoorPlays(std::string_view directory) {
  std::string prefix(directory);
  if (!prefix.empty() && prefix.back() != '/' && prefix.back() != '\\') prefix += '/';
  int last = 0;
  while (last < maze::kMaxMazeNumber &&
         os::FileExists(prefix + "MAZE." + std::to_string(last + 1)))
    ++last;
  return last;
}

std::string NeverReachedBecause(std::string_view fileName, int lastPlayed) {
  constexpr std::string_view kPrefix = "MAZE.";
  if (fileName.size() < kPrefix.size()) return {};
  for (std::size_t i = 0; i < kPrefix.size(); ++i)
    if (std::toupper(static_cast<unsigned char>(fileName[i])) != kPrefix[i]) return {};
  const std::string_view suffix = fileName.substr(kPrefix.size());
  if (suffix.empty() || suffix.find_first_not_of("0123456789") != std::string_view::npos)
    return "its name has no maze number; the door plays MAZE.1, MAZE.2 and on";
  // The number as the door writes it: no leading zeros.
  const std::size_t firstDigit = suffix.find_first_not_of('0');
  const std::string_view number =
      firstDigit == std::string_view::npos ? std::string_view("0") : suffix.substr(firstDigit);
  if (number == "0") return "the door plays from MAZE.1 on, never MAZE.0";
  if (number.size() > 3) return "the door plays no maze above MAZE.999";
  if (number.size() != suffix.size())
    return "the door looks for MAZE." + std::string(number) + ", not this name";
  if (std::stoi(std::string(number)) <= lastPlayed) return {};
  return "there is no MAZE." + std::to_string(lastPlayed + 1) +
         ", and the door stops at the first missing number";
}

std::vector<std::string> MazeFilesHere() {
  std::vector<std::string> names = os::ListMatching("", "MAZE.*");
  std::sort(names.begin(), names.end(), [](const std::string& a, const std::string& b) {
    const long na = MazeNumberOf(a);
    const long nb = MazeNumberOf(b);
    if ((na < 0) != (nb < 0)) return nb < 0;
    if (na != nb) return na < nb;
    return a < b;
  });
  return names;
}

int RunMazeCheck(std::span<const std::string> names, std::ostream& out) {
  std::vector<std::string> files(names.begin(), names.end());
  if (files.empty()) files = MazeFilesHere();
  if (files.empty()) {
    out << "No maze files (MAZE.*) in this directory.\n";
    return 1;
  }
  int mazesWithProblems = 0;
  // The door's run of numbers in each directory a file is in.
  std::map<std::string, int> lastPlayed;
  for (const auto& file : files) {
    int error = 0;
    const auto lines = maze::ReadMazeLines(file, error);
    if (!lines) {
      out << file << ": cannot be read: " << std::strerror(error) << "\n";
      ++mazesWithProblems;
      continue;
    }
    MazeCheck check = CheckMaze(*lines);
    const auto slash = file.find_last_of("/\\");
    const std::string directory = slash == std::string::npos ? "" : file.substr(0, slash + 1);
    const std::string name = slash == std::string::npos ? file : file.substr(slash + 1);
    if (!lastPlayed.contains(directory)) lastPlayed[directory] = LastMazeTheDoorPlays(directory);
    check.neverReached = NeverReachedBecause(name, lastPlayed[directory]);
    out << MazeCheckReport(file, check);
    if (check.HasProblems()) ++mazesWithProblems;
  }
  out << files.size() << (files.size() == 1 ? " maze" : " mazes") << " checked, "
      << mazesWithProblems << " with problems.\n";
  return mazesWithProblems == 0 ? 0 : 1;
}

}  // namespace editor
