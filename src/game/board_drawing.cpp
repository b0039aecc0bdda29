/*
 * Draws the maze board and the game frame's counters through the door's console output. CellAt
 * treats anything outside the maze as wall. Step moves one cell and wraps columns, but not rows.
 * The glyph helpers set a colour, write one character and return to the normal colour, so text
 * that follows is in normal colour. DrawLevel paints a whole level, and ResetActors erases the
 * ghosts and player and puts them back at their start cells.
 */
#include "game/board_drawing.h"

#include <cstddef>
#include <string>
#include <string_view>

#include "door/console_output.h"
#include "console/pc_colours.h"
#include "prompts/colour_writer.h"
#include "screens/game_frame_screen.h"
#include "text/number_text.h"

namespace game {
namespace {

using console::kBlack;
constexpr int kNormalForeground = console::kLightGrey;
constexpr int kWallForeground = console::kDarkGrey;
constexpr int kPlayerForeground = console::kWhite;
// DrawGhost uses this colour + k − 1, so ghost 1 gets this colour itself and each later ghost the
// next colour code.
constexpr int kFirstGhostColour = console::kLightGreen;  // ghost k is 9 + k

constexpr char kWallGlyph = '\xDB';   // █
constexpr char kDotGlyph = '\xF9';    // ∙
constexpr char kGhostGlyph = '\xEA';  // Ω

struct PlayerGlyph {
  std::uint8_t direction;
  char glyph;
};
constexpr PlayerGlyph kPlayerGlyphs[] = {
    {kLeft, '\x11'},   // ◄
    {kRight, '\x10'},  // ►
    {kUp, '\x1E'},     // ▲
    {kDown, '\x1F'},   // ▼
};

// The value boxes of the game frame: where a counter's text is centred.
struct CounterField {
  int centreColumn;
  int row;
  // Without the blanking, digits from a longer old value would stay beside a shorter new one.
  bool resetFirst;  // blanked first, because the value can get shorter
};
constexpr CounterField kLevelField{10, 4, false};
constexpr CounterField kTodayHighField{10, 8, false};
constexpr CounterField kMonthHighField{10, 12, false};
constexpr CounterField kDotsLeftField{70, 4, true};
constexpr CounterField kScoreField{70, 7, false};
constexpr CounterField kLivesField{70, 20, true};
// Fields with resetFirst have kEmptyBox written from this column on their row before the value.
constexpr int kResetColumn = 65;
constexpr std::string_view kEmptyBox = "^\\5D[          ]";
constexpr std::string_view kValueColour = "^\\5F";

// Goes through WriteCoded like all other output, then restores the normal colour.
void Glyph(door::Door& door, int foreground, char glyph) {
  door::SetColour(door, foreground, kBlack);
  prompts::WriteCoded(door, std::string_view(&glyph, 1));
  NormalColour(door);
}

void ShowCounter(door::Door& door, const CounterField& field, std::string number) {
  // Separators are added before centring, so they count toward the width.
  text::AddThousands(number);
  if (field.resetFirst) {
    door::MoveCursor(door, kResetColumn, field.row);
    prompts::WriteCoded(door, kEmptyBox);
  }
  // Starts half the text's length left of the centre: "1,000" (5 characters) at centre 70 starts
  // at column 68.
  door::MoveCursor(door, field.centreColumn - static_cast<int>(number.size() / 2), field.row);
  prompts::WriteCoded(door, std::string(kValueColour) + number);
}

}  // namespace

std::uint8_t CellAt(const Board& board, int column, int row) {
  // Any position beyond an edge reads as wall.
  if (row < 0 || row >= kMazeRows || column < 0 || column >= kMazeColumns) return kWall;
  return board.cells[static_cast<std::size_t>(row)][static_cast<std::size_t>(column)];
}

Position Step(Position from, std::uint8_t direction) {
  switch (direction) {
    case kLeft:
      --from.column;
      break;
    case kRight:
      ++from.column;
      break;
    case kUp:
      --from.row;
      break;
    case kDown:
      ++from.row;
      break;
    default:
      break;
  }
  // Only columns wrap: moving right from the last column gives column 0. A row of −1 or kMazeRows
  // is kept, and CellAt reads it as wall. An unknown direction returns the position unchanged.
  if (from.column == kMazeColumns) from.column = 0;
  if (from.column == -1) from.column = kMazeColumns - 1;
  return from;
}

void PlaceCursor(door::Door& door, Position cell) {
  // Maze cells are offset by the board's top-left corner on screen.
  door::MoveCursor(door, cell.column + kBoardLeft, cell.row + kBoardTop);
}

void NormalColour(door::Door& door) {
  door::SetColour(door, kNormalForeground, kBlack);
}

void DrawWall(door::Door& door) {
  Glyph(door, kWallForeground, kWallGlyph);
}

void DrawDot(door::Door& door) {
  Glyph(door, kNormalForeground, kDotGlyph);
}

void DrawBlank(door::Door& door) {
  prompts::WriteCoded(door, " ");
}

void DrawGhost(door::Door& door, int k) {
  Glyph(door, kFirstGhostColour + k - 1, kGhostGlyph);
}

void DrawPlayer(door::Door& door, const Game& game, Position cell) {
  PlaceCursor(door, cell);
  // Draws the glyph of the direction the player is moving in. If no entry matches, the cursor
  // moves but nothing is written.
  for (const auto& entry : kPlayerGlyphs)
    if (entry.direction == game.board.player.moving) Glyph(door, kPlayerForeground, entry.glyph);
}

void RedrawCell(door::Door& door, const Game& game, Position cell) {
  const std::uint8_t code = CellAt(game.board, cell.column, cell.row);
  // Wall cells are left as drawn, and the cursor is not moved for them.
  if (code == kWall) return;
  PlaceCursor(door, cell);
  if (code == kDot)
    DrawDot(door);
  else
    DrawBlank(door);
}

void ShowScoreAndDots(door::Door& door, const Game& game) {
  ShowCounter(door, kScoreField, text::LongToText(game.board.score));
  ShowCounter(door, kDotsLeftField, text::LongToText(game.board.dotsLeft));
  NormalColour(door);
}

void ShowLives(door::Door& door, const Game& game) {
  ShowCounter(door, kLivesField, text::LongToText(game.board.lives));
}

void ShowLeftPanel(door::Door& door, const Game& game) {
  const auto& records = game.records;
  ShowCounter(door, kLevelField, text::LongToText(game.board.level));
  ShowCounter(door, kTodayHighField, text::RealToText(records.stats.todayHighScore, 10));
  // The month's high is entry 1 of the high-score table, the highest score since entries are in
  // descending order.
  ShowCounter(door, kMonthHighField, text::RealToText(records.highScores.scores[0], 10));
}

void DrawLevel(door::Door& door, Game& game) {
  // The frame is drawn first, because the counters and maze are written into it.
  screens::GameFrameScreen(door);
  ShowScoreAndDots(door, game);
  ShowLeftPanel(door, game);
  ShowLives(door, game);
  NormalColour(door);
  // Column by column over rows 0 to 21, then the bottom row across.
  const auto drawCell = [&](int column, int row) {
    PlaceCursor(door, {static_cast<std::int16_t>(column), static_cast<std::int16_t>(row)});
    if (CellAt(game.board, column, row) == kWall)
      DrawWall(door);
    else
      DrawDot(door);
  };
  for (int column = 0; column < kMazeColumns; ++column)
    for (int row = 0; row < kMazeRows - 1; ++row) drawCell(column, row);
  for (int column = 0; column < kMazeColumns; ++column) drawCell(column, kMazeRows - 1);
  NormalColour(door);
  // Ghosts are drawn at their old positions after the maze, over the dots drawn there.
  for (int k = 1; k <= kGhostCount; ++k) {
    PlaceCursor(door, game.board.ghosts[static_cast<std::size_t>(k - 1)].old);
    DrawGhost(door, k);
  }
}

void ResetActors(door::Door& door, Game& game) {
  Board& board = game.board;
  // Unlike RedrawCell, this draws a blank for any cell that holds no dot, walls included.
  const auto redrawUnder = [&](Position cell) {
    PlaceCursor(door, cell);
    if (CellAt(board, cell.column, cell.row) == kDot)
      DrawDot(door);
    else
      DrawBlank(door);
  };
  // Erased before the reset below, while the positions still name the cells the actors are drawn
  // in.
  for (const Ghost& ghost : board.ghosts) redrawUnder(ghost.position);
  redrawUnder(board.player.position);
  // Each ghost's current and old position both become its start, so the next move erases from
  // there.
  for (Ghost& ghost : board.ghosts) ghost.position = ghost.old = ghost.start;
  Player& player = board.player;
  player.position = player.previous = player.next = player.start;
  for (int k = 1; k <= kGhostCount; ++k) {
    PlaceCursor(door, board.ghosts[static_cast<std::size_t>(k - 1)].start);
    DrawGhost(door, k);
  }
  PlaceCursor(door, player.start);
  // The player's start cell is drawn blank, not with a player glyph.
  DrawBlank(door);
}

}  // namespace game
