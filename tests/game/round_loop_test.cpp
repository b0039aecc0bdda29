// Whole games through PlayGame, with fixed random numbers, a fake clock and
// keys typed as the game waits: lives lost, levels cleared, the maze set
// cycled, "Q", the play-again question and the results in the records.
#include "game/round_loop.h"

#include <gtest/gtest.h>

#include <deque>
#include <functional>
#include <optional>
#include <vector>

#include "console/pc_keys.h"
#include "game/game_input.h"
#include "game/ghost_movement.h"
#include "game_fixture.h"
#include "os/program_end.h"
#include "records/high_scores.h"
#include "records/player_db.h"
#include "records/stats.h"
#include "screens/screen_checks.h"

namespace {

using game_test::At;
using game_test::MazeFile;

constexpr std::uint8_t kGhostGlyph = 0xEA;
constexpr std::uint8_t kLeftGlyph = 0x11;

// A maze the player can clear while the ghosts trail behind it: it runs
// right along row 17 with the ghosts following, stops at column 39 where
// they cannot follow, goes up column 39, through the tunnel on row 12 and
// down column 0, and comes back along row 17 to eat the ghosts' starts
// while they wait at column 38 for it to come to the crossing on row 20.
// Route: 6 at the start, then 8, 6, 2, 6, 2, 6, each when it stands still.
std::vector<std::string> TrailMaze() {
  std::vector<std::string> rows(23, std::string(40, '#'));
  for (int row = 12; row <= 16; ++row) rows[row][0] = rows[row][39] = ' ';
  rows[16][1] = ' ';
  rows[17] = "# GGGGP" + std::string(33, ' ');
  return rows;
}
constexpr int kTrailMazeDots = 49;
constexpr const char* kTrailRoute = "6862626";

class PlayGameTest : public game_test::GameTest {
 protected:
  PlayGameTest() {
    records::FindOrCreatePlayer(door, recs);
    records::LoadStats(door, recs);
    records::LoadHighScores(door, recs);
    clock.onWait = [this] { OnWait(); };
  }

  void WriteMaze(const std::string& name, const std::vector<std::string>& picture) {
    work.Write(name, MazeFile(picture));
  }

  // Keys typed at each start of the player (the first) and whenever the
  // player has stood still for a whole tick (the rest).
  std::function<std::string(int start)> routeFor = [](int) { return std::string(kTrailRoute); };
  // Keys for the screens that wait for one: overlays and the question.
  std::deque<char> screenKeys;
  std::function<void(int start)> onStart;
  std::function<void()> onTick;
  std::function<void()> onScreenWait;

  int starts = 0;
  std::vector<int> deathFrames;  // level at each 250-ms frame

 private:
  void OnWait() {
    const bool slept = clock.sleeps.size() != seenSleeps_;
    seenSleeps_ = clock.sleeps.size();
    if (!slept) {  // a screen waiting for a key
      inStart_ = false;
      if (onScreenWait) onScreenWait();
      if (console.keys.empty() && !screenKeys.empty()) {
        console.Type(std::string(1, screenKeys.front()));
        screenKeys.pop_front();
      }
      return;
    }
    const int ms = clock.sleeps.back();
    if (ms == game::kStartRedrawMs) {
      if (!inStart_) {
        inStart_ = true;
        ++starts;
        if (onStart) onStart(starts);
        const std::string keys = routeFor(starts);
        route_.assign(keys.begin(), keys.end());
      }
      TypeNext();
      return;
    }
    inStart_ = false;
    if (ms == game::kDeathFrameMs && ShowsDeathFrame()) deathFrames.push_back(game.board.level);
    if (ms != game::kGameDelayMs) return;
    if (onTick) onTick();
    if (game.board.player.position == still_) {
      if (++stillDelays_ >= 5) TypeNext();
    } else {
      still_ = game.board.player.position;
      stillDelays_ = 0;
    }
  }
  // The caught player's cell shows a frame of the shrinking animation.
  bool ShowsDeathFrame() const {
    const std::uint8_t shown = ScreenChar(game.board.player.position);
    return shown == '*' || shown == 0xFE || shown == 0xF9 || shown == 0xFA;
  }
  void TypeNext() {
    if (!console.keys.empty() || route_.empty()) return;
    console.Type(std::string(1, route_.front()));
    route_.pop_front();
    stillDelays_ = 0;
  }

  std::size_t seenSleeps_ = 0;
  bool inStart_ = false;
  std::deque<char> route_;
  maze::Position still_{-1, -1};
  int stillDelays_ = 0;
};

TEST_F(PlayGameTest, ClearedLevelLoadsTheNextMaze) {
  WriteMaze("MAZE.1", TrailMaze());
  game::EnsureMazeFile();  // MAZE.1 exists: nothing written
  work.Write("MAZE.2", maze::MazeFileText(maze::DefaultMazeLines()));
  bool completedShown = false;
  onScreenWait = [&] {
    if (game.board.level == 1 && fixture.Row(11).find("Level Completed!") != std::string::npos)
      completedShown = true;
  };
  onStart = [&](int start) {
    if (start != 2) return;
    EXPECT_EQ(game.board.level, 2);
    EXPECT_EQ(game.mazes.mazeNumber, 2);
    EXPECT_EQ(game.board.dotCount, 301);
    EXPECT_EQ(Field(4, 66, 75), "301");
    EXPECT_EQ(Field(4, 6, 15), "2");
    EXPECT_EQ(Field(7, 66, 75), std::to_string(kTrailMazeDots));
    EXPECT_EQ(Field(20, 66, 75), "3");
    EXPECT_EQ(door.screen.CharAt(40, 13), kLeftGlyph);
    EXPECT_EQ(door.screen.CharAt(25, 2), kGhostGlyph);
    EXPECT_NEAR(game.chaseFactor, 0.22, 1e-12);
  };
  routeFor = [](int start) { return start == 1 ? std::string(kTrailRoute) : std::string("4"); };
  onTick = [&] {
    if (game.board.level == 2 && console.keys.empty()) console.Type("Q");
  };
  screenKeys = {' ', ' ', 'N'};
  game::PlayGame(door, game);

  EXPECT_TRUE(completedShown);
  EXPECT_EQ(starts, 2);
  EXPECT_TRUE(deathFrames.empty());
  // The whole first maze and the first dot of the second.
  EXPECT_EQ(recs.player.todayScore, kTrailMazeDots + 1);
  EXPECT_EQ(recs.player.bestScore, kTrailMazeDots + 1);
  EXPECT_EQ(recs.stats.todayHighScore, kTrailMazeDots + 1);
  EXPECT_EQ(recs.stats.todayHighName, "Test Caller");
}

// A game with a cleared level and the next maze drawn, in lean output:
// whenever the door begins to wait, the caller's terminal, fed only what
// changed, shows what the local screen shows.
TEST_F(PlayGameTest, LeanOutputKeepsTheCallersPictureThroughAClearedLevel) {
  WriteMaze("MAZE.1", TrailMaze());
  work.Write("MAZE.2", maze::MazeFileText(maze::DefaultMazeLines()));
  auto& line = fixture.MakeRemote();
  fixture.UseOutput(caller::OutputMode::kLean);
  screens_test::CallerTerminal caller;
  std::size_t received = 0;
  int compared = 0;
  bool completedShown = false;
  std::string firstDifference;
  clock.beforeWait = [&] {
    caller.Receive(std::string_view(line.sent).substr(received));
    received = line.sent.size();
    if (fixture.Row(11).find("Level Completed!") != std::string::npos) completedShown = true;
    if (!firstDifference.empty()) return;
    ++compared;
    firstDifference = screens_test::DifferencesFromCaller(door.screen, caller);
    if (!firstDifference.empty())
      firstDifference = "at wait " + std::to_string(compared) + ":\n" + firstDifference;
  };
  routeFor = [](int start) { return start == 1 ? std::string(kTrailRoute) : std::string("4"); };
  onTick = [&] {
    if (game.board.level == 2 && console.keys.empty()) console.Type("Q");
  };
  screenKeys = {' ', ' ', 'N'};
  game::PlayGame(door, game);

  EXPECT_EQ(firstDifference, "");
  EXPECT_TRUE(completedShown);
  EXPECT_EQ(starts, 2);  // the second maze was begun
  EXPECT_GT(compared, 100) << line.sent.size();
  // Far fewer bytes than the door wrote: the maze and the ticks went as changes.
  EXPECT_LT(line.sent.size(), 30000u);
}

TEST_F(PlayGameTest, LevelsCycleThroughTheMazeSet) {
  for (const char* name : {"MAZE.1", "MAZE.2", "MAZE.3"}) WriteMaze(name, TrailMaze());
  std::vector<int> mazes, levels;
  std::vector<double> chase;
  onStart = [&](int) {
    mazes.push_back(game.mazes.mazeNumber);
    levels.push_back(game.board.level);
    chase.push_back(game.chaseFactor);
  };
  routeFor = [](int start) { return start <= 4 ? std::string(kTrailRoute) : std::string("6"); };
  onTick = [&] {
    if (game.board.level == 5 && console.keys.empty()) console.Type("Q");
  };
  screenKeys = {' ', ' ', ' ', ' ', ' ', 'N'};
  game::PlayGame(door, game);

  EXPECT_EQ(mazes, (std::vector<int>{1, 2, 3, 1, 2}));
  EXPECT_EQ(levels, (std::vector<int>{1, 2, 3, 4, 5}));
  const double expected[] = {0.26, 0.22, 0.18, 0.14, 0.1};
  ASSERT_EQ(chase.size(), 5u);
  for (std::size_t i = 0; i < 5; ++i) EXPECT_NEAR(chase[i], expected[i], 1e-12) << i;
  EXPECT_EQ(game.board.score, 4 * kTrailMazeDots + 1);
}

TEST_F(PlayGameTest, LostLifePutsTheActorsBackAndKeepsTheDotsEaten) {
  WriteMaze("MAZE.1", TrailMaze());
  // Three cells to the right with the ghosts in tow, then back into ghost 4.
  int ticks = 0;
  onTick = [&] {
    if (starts == 1 && ++ticks == 15) console.Type("4");
    if (starts == 2 && console.keys.empty()) console.Type("Q");
  };
  routeFor = [](int) { return std::string("6"); };
  onStart = [&](int start) {
    if (start != 2) return;
    const auto& board = game.board;
    EXPECT_EQ(board.lives, 2);
    EXPECT_EQ(Field(20, 66, 75), "2");
    EXPECT_EQ(board.score, 3);
    EXPECT_EQ(board.dotsLeft, kTrailMazeDots - 3);
    EXPECT_EQ(Field(4, 66, 75), std::to_string(kTrailMazeDots - 3));
    EXPECT_FALSE(board.caught);
    EXPECT_EQ(board.player.position, At(6, 17));
    EXPECT_EQ(ScreenChar(At(6, 17)), kLeftGlyph);
    for (int k = 0; k < 4; ++k) {
      EXPECT_EQ(board.ghosts[k].position, At(2 + k, 17));
      EXPECT_EQ(ScreenChar(At(2 + k, 17)), kGhostGlyph);
    }
    for (int column = 7; column <= 9; ++column) {
      EXPECT_EQ(Cell(At(column, 17)), maze::kEmpty) << column;
      EXPECT_EQ(ScreenChar(At(column, 17)), ' ') << column;
    }
    EXPECT_EQ(Cell(At(10, 17)), maze::kDot);
  };
  screenKeys = {' ', 'N'};
  game::PlayGame(door, game);

  EXPECT_EQ(deathFrames, std::vector<int>(4, 1));
  EXPECT_EQ(starts, 2);
  EXPECT_EQ(game.board.lives, 0);
}

TEST_F(PlayGameTest, QuitEndsTheGameAtOnceWithNoLivesLeft) {
  game::EnsureMazeFile();
  routeFor = [](int) { return std::string("4"); };
  bool gameOverShown = false;
  onTick = [&] {
    if (console.keys.empty()) console.Type("Q");
  };
  onScreenWait = [&] {
    if (fixture.Row(15).find("Dead") != std::string::npos) {
      gameOverShown = true;
      EXPECT_EQ(Field(20, 66, 75), "0");
    }
  };
  screenKeys = {' ', 'N'};
  recs.player.todayScore = 500;
  recs.player.bestScore = 800;
  game::PlayGame(door, game);

  EXPECT_TRUE(gameOverShown);
  EXPECT_TRUE(deathFrames.empty());
  EXPECT_EQ(game.board.lives, 0);
  EXPECT_TRUE(game.gameOver);
  EXPECT_EQ(game.board.score, 1);
  // A game that does not beat today's score changes neither score, but the
  // record is written all the same.
  EXPECT_EQ(recs.player.todayScore, 500);
  EXPECT_EQ(recs.player.bestScore, 800);
  formats::PlayerRecord onDisk;
  formats::ReadPlayer(recs.player.recordNo + 1, onDisk);
  EXPECT_EQ(onDisk.todayScore, 500);
  EXPECT_EQ(onDisk.gamesToday, 1);
}

TEST_F(PlayGameTest, LastDotAndACatchInOneTickCostALifeFirst) {
  std::vector<std::string> maze(23, std::string(40, '#'));
  maze[1] = "#   P G" + std::string(33, '#');
  maze[3] = "#G#G#G" + std::string(34, '#');
  WriteMaze("MAZE.1", maze);
  std::vector<int> livesAtStart, levelsAtStart;
  onStart = [&](int start) {
    livesAtStart.push_back(game.board.lives);
    levelsAtStart.push_back(game.board.level);
    if (start != 1) return;
    // Late in the level: every dot but the one beside the player is eaten.
    auto& board = game.board;
    for (auto& row : board.cells)
      for (auto& cell : row)
        if (cell == maze::kDot) cell = maze::kEmpty;
    board.cells[1][5] = maze::kDot;
    board.dotsEaten = static_cast<std::int16_t>(board.dotCount - 1);
    board.dotsLeft = 1;
  };
  routeFor = [](int start) { return start == 1 ? std::string("6") : std::string("4"); };
  onTick = [&] {
    if (starts == 3 && console.keys.empty()) console.Type("Q");
  };
  screenKeys = {' ', ' ', 'N'};
  game::PlayGame(door, game);

  // Caught on the last dot: a life lost, then one more tick completes the level.
  EXPECT_EQ(livesAtStart, (std::vector<int>{3, 2, 2}));
  EXPECT_EQ(levelsAtStart, (std::vector<int>{1, 1, 2}));
  EXPECT_EQ(deathFrames, std::vector<int>(4, 1));
}

TEST_F(PlayGameTest, PlayingAgainCountsAnotherGameAndStartsOver) {
  for (const char* name : {"MAZE.1", "MAZE.2", "MAZE.3"}) WriteMaze(name, TrailMaze());
  recs.player.gamesToday = 4;
  std::vector<int> mazes, lives, levels;
  onStart = [&](int) {
    mazes.push_back(game.mazes.mazeNumber);
    lives.push_back(game.board.lives);
    levels.push_back(game.board.level);
  };
  // Game 1 clears a level and quits on the second; game 2 quits at once.
  routeFor = [](int start) { return start == 1 ? std::string(kTrailRoute) : std::string("6"); };
  onTick = [&] {
    if (starts >= 2 && console.keys.empty()) console.Type("q");
  };
  bool asked = false;
  onScreenWait = [&] {
    if (fixture.Row(13).find("Play Again") != std::string::npos) asked = true;
  };
  screenKeys = {' ', ' ', '\r', ' ', 'n'};
  game::PlayGame(door, game);

  EXPECT_TRUE(asked);
  EXPECT_EQ(mazes, (std::vector<int>{1, 2, 1}));
  EXPECT_EQ(levels, (std::vector<int>{1, 2, 1}));
  EXPECT_EQ(lives, (std::vector<int>{3, 3, 3}));
  EXPECT_EQ(recs.player.gamesToday, 6);
  formats::PlayerRecord onDisk;
  formats::ReadPlayer(recs.player.recordNo + 1, onDisk);
  EXPECT_EQ(onDisk.gamesToday, 6);
  EXPECT_EQ(onDisk.todayScore, kTrailMazeDots + 1);
}

TEST_F(PlayGameTest, CallerWhoHangsUpMidGameEndsTheDoorWithinASecond) {
  auto& line = fixture.MakeRemote();
  game::EnsureMazeFile();
  routeFor = [](int) { return std::string("4"); };
  int ticks = 0;
  std::int64_t hungUpAt = -1;
  onTick = [&] {
    if (++ticks == 20) {
      line.carrier = false;
      hungUpAt = clock.ms;
    }
  };
  EXPECT_THROW(game::PlayGame(door, game), os::ProgramEnd);
  ASSERT_GE(hungUpAt, 0);
  EXPECT_LT(clock.ms - hungUpAt, 1000);
  EXPECT_NE(line.AllSent().find("Loss of Carrier Detected!"), std::string::npos);
}

TEST_F(PlayGameTest, ResultsAreOnDiskBeforeTheGameOverPause) {
  game::EnsureMazeFile();
  routeFor = [](int) { return std::string("4"); };
  onTick = [&] {
    if (console.keys.empty()) console.Type("Q");
  };
  // The sysop ends the call while the game-over picture waits for a key.
  bool paused = false;
  onScreenWait = [&] {
    if (paused || fixture.Row(15).find("Dead") == std::string::npos) return;
    paused = true;
    console.Special(console::scan::kF9);
  };
  EXPECT_THROW(game::PlayGame(door, game), os::ProgramEnd);
  ASSERT_TRUE(paused);
  ASSERT_EQ(game.board.score, 1);
  formats::PlayerRecord player;
  formats::ReadPlayer(recs.player.recordNo + 1, player);
  EXPECT_EQ(player.todayScore, 1);
  EXPECT_EQ(player.bestScore, 1);
  formats::StatsRecord stats;
  formats::ReadStats(stats);
  EXPECT_EQ(stats.todayHighScore, 1);
  EXPECT_EQ(stats.todayHighName, "Test Caller");
}

TEST_F(PlayGameTest, KeysTypedDuringPlayAnswerNeitherTheGameOverPauseNorTheQuestion) {
  auto& line = fixture.MakeRemote();
  game::EnsureMazeFile();
  routeFor = [](int) { return std::string("4"); };
  // One write during the first game: quit, then Enter keys from a terminal
  // that sends CR LF, and a "y", all before either screen is shown.
  bool sent = false;
  onTick = [&] {
    if (!sent) {
      sent = true;
      line.Receive("q\r\n\r\ny");
    } else if (starts > 1 && console.keys.empty()) {
      console.Type("Q");  // a second game, if there is one, ends at once
    }
  };
  std::vector<std::string> shown;
  onScreenWait = [&] {
    if (fixture.Row(15).find("Dead") != std::string::npos) shown.push_back("game over");
    if (fixture.Row(13).find("Play Again") != std::string::npos) shown.push_back("play again");
  };
  screenKeys = {' ', 'N'};
  game::PlayGame(door, game);

  EXPECT_EQ(recs.player.gamesToday, 1);
  EXPECT_EQ(starts, 1);
  ASSERT_FALSE(shown.empty());
  EXPECT_EQ(shown.front(), "game over");
  EXPECT_EQ(shown.back(), "play again");
  EXPECT_NE(line.AllSent().find("No"), std::string::npos);
}

TEST_F(PlayGameTest, CaughtPlayerShrinksAwayInRed) {
  WriteMaze("MAZE.1", TrailMaze());
  game::CountMazes(game.mazes);
  game::LoadMaze(door, game);
  game::DrawLevel(door, game);
  game.board.lives = 2;
  game.board.caught = true;
  const maze::Position cell = game.board.player.position;
  std::vector<std::pair<int, int>> frames;  // glyph and colour at each 250-ms wait
  std::size_t sleepsSeen = 0;
  clock.beforeWait = [&] {
    if (clock.sleeps.size() == sleepsSeen) return;
    sleepsSeen = clock.sleeps.size();
    if (clock.sleeps.back() == game::kDeathFrameMs)
      frames.emplace_back(ScreenChar(cell), ScreenAttr(cell));
  };
  game::LoseLife(door, game);
  const std::vector<std::pair<int, int>> expected = {
      {'*', 0x04}, {0xFE, 0x04}, {0xF9, 0x04}, {0xFA, 0x04}};
  EXPECT_EQ(frames, expected);
  EXPECT_EQ(game.board.lives, 1);
  EXPECT_FALSE(game.board.caught);
  EXPECT_FALSE(game.gameOver);
}

TEST_F(PlayGameTest, EachStartResetsWhatItOwnsAndKeepsTheRest) {
  struct Case {
    const char* name;
    void (*start)(door::Door&, game::Game&);
    std::int32_t extraLifeCounter, score, level;
    std::int16_t lives, mazeNumber;
  };
  // A new game starts everything again; a new level carries the points
  // towards the next extra life, the score, the lives and the level over.
  const Case cases[] = {
      {"new game", game::NewGame, 0, 0, 1, 3, 0},
      {"new level", game::SetUpLevel, 7, 250, 3, 1, 2},
  };
  for (const auto& c : cases) {
    game.extraLifeCounter = 7;
    game.board.score = 250;
    game.board.level = 3;
    game.board.lives = 1;
    game.mazes.mazeNumber = 2;
    // A key left over from the last level.
    game.keysAhead.assign(1, '6');
    c.start(door, game);
    EXPECT_EQ(game.extraLifeCounter, c.extraLifeCounter) << c.name;
    EXPECT_EQ(game.board.score, c.score) << c.name;
    EXPECT_EQ(game.board.level, c.level) << c.name;
    EXPECT_EQ(game.board.lives, c.lives) << c.name;
    EXPECT_EQ(game.mazes.mazeNumber, c.mazeNumber) << c.name;
    EXPECT_TRUE(game.keysAhead.empty()) << c.name;
  }
}

}  // namespace
