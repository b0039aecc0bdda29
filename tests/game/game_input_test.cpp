// Keys and supervision in the game: cursor keys from the caller and the
// local keyboard, hot keys that do not stall a tick, and the ends forced by
// a lost carrier, used-up time and inactivity.
#include "game/game_input.h"

#include <gtest/gtest.h>

#include <deque>
#include <optional>

#include "game/player_movement.h"
#include "game_fixture.h"
#include "console/pc_keys.h"
#include "os/program_end.h"
#include "sysop/key_wait.h"
#include "sysop/supervision.h"

namespace {

using game_test::At;

TEST(GameKeyOf, CursorKeysFromEitherSideBecomeDigits) {
  namespace scan = console::scan;
  struct Case {
    const char* name;
    console::PcKey key;
    std::optional<std::uint8_t> gameKey;
  };
  const Case cases[] = {
      {"up", {0, scan::kUp}, game::kUp},
      {"down", {0, scan::kDown}, game::kDown},
      {"right", {0, scan::kRight}, game::kRight},
      {"left", {0, scan::kLeft}, game::kLeft},
      {"a digit", {'6', 0}, '6'},
      {"quit", {'q', 0}, 'q'},
      {"Esc is no key", {27, 0}, std::nullopt},
      {"another special key is none", {0, scan::kF1}, std::nullopt},
      {"a NUL is none", {0, scan::kCtrlAt}, std::nullopt},
      {"a hot key the door acted on is none", {0, 0}, std::nullopt},
  };
  for (const auto& c : cases) EXPECT_EQ(game::GameKeyOf(c.key), c.gameKey) << c.name;
}

TEST(QueueGameKey, HeldKeysCollapseAndOnlyTheLatestCount) {
  struct Case {
    const char* name;
    std::string typed;
    std::string kept;
  };
  const Case cases[] = {
      {"one key", "6", "6"},
      {"two keys, both kept in order", "86", "86"},
      {"a held key is one key", "66666666", "6"},
      {"a held key, then a turn", "444444446", "46"},
      {"a burst keeps its last two", "4646464682", "82"},
      {"quit goes before the rest", "6868q", "q"},
      {"keys after quit count for nothing", "68Q4\r\n", "Q"},
  };
  for (const auto& c : cases) {
    std::deque<std::uint8_t> ahead;
    for (char key : c.typed) game::QueueGameKey(ahead, static_cast<std::uint8_t>(key));
    EXPECT_EQ(std::string(ahead.begin(), ahead.end()), c.kept) << c.name;
  }
}

class GameInputTest : public game_test::GameTest {
 protected:
  void SetUp() override {
    Place({std::string(40, '#'), "#         P         #", "#        ##        #",
           "#G#G#G#G" + std::string(32, '#')});
    game.board.player.requested = game.board.player.moving = game::kLeft;
    game::NoteActivity(door, game);
  }
  const game::Player& player() const { return game.board.player; }
};

TEST_F(GameInputTest, CallerCursorKeysSteer) {
  auto& line = fixture.MakeRemote();
  line.Receive("\x1b[C");
  game::PlayerStep(door, game);
  EXPECT_EQ(player().position, At(11, 1));
  line.Receive("\x1bOD");
  game::PlayerStep(door, game);
  EXPECT_EQ(player().position, At(10, 1));
  // A sequence split over two ticks is still one key.
  line.Receive("\x1b[");
  game::PlayerStep(door, game);
  EXPECT_EQ(player().position, At(9, 1));
  line.Receive("C");
  game::PlayerStep(door, game);
  EXPECT_EQ(player().position, At(10, 1));
}

TEST_F(GameInputTest, KeysSentInOneWriteDoNotPlayOutForSeconds) {
  struct Case {
    const char* name;
    std::string bytes;           // all in one write, before the first tick
    std::string requestedAfter;  // the requested direction after each tick
  };
  const Case cases[] = {
      {"held key, then a turn", std::string(30, '4') + "6", "466"},
      {"held cursor key, then a turn",
       [] {
         std::string bytes;
         for (int i = 0; i < 20; ++i) bytes += "\x1b[D";
         return bytes + "\x1b[C";
       }(),
       "466"},
      {"a burst ends on its latest keys", "4646464646468", "688"},
      {"two keys keep one a tick", "86", "866"},
  };
  for (const auto& c : cases) {
    Place({std::string(40, '#'), "#         P         #", "#        ##        #",
           "#G#G#G#G" + std::string(32, '#')});
    game.board.player.requested = game.board.player.moving = game::kLeft;
    game.keysAhead.clear();
    fixture.MakeRemote().Receive(c.bytes);
    std::string requested;
    for (std::size_t tick = 0; tick < c.requestedAfter.size(); ++tick) {
      game::PlayerStep(door, game);
      requested += static_cast<char>(player().requested);
    }
    EXPECT_EQ(requested, c.requestedAfter) << c.name;
    EXPECT_FALSE(fixture.line->CharReady()) << c.name;
  }
}

TEST_F(GameInputTest, QuitInABurstEndsTheGameAtTheNextTick) {
  fixture.MakeRemote().Receive(std::string(40, '6') + "q");
  game::PlayerStep(door, game);
  EXPECT_TRUE(game.board.caught);
  EXPECT_EQ(game.board.lives, 0);
}

TEST_F(GameInputTest, LocalArrowKeysSteerOnlyInTheGame) {
  console.Special(console::scan::kRight);
  game::PlayerStep(door, game);
  EXPECT_EQ(player().position, At(11, 1));
  // Outside the game an arrow is a special key like any other.
  console.Special(console::scan::kUp);
  const auto key = sysop::TakeKey(door);
  ASSERT_TRUE(key.has_value());
  EXPECT_EQ(key->key, console::SpecialKey(console::scan::kUp));
}

TEST_F(GameInputTest, WaitForStartTakesArrowKeys) {
  int waits = 0;
  clock.onWait = [&] {
    if (++waits == 2) console.Special(console::scan::kDown);
  };
  game::WaitForStart(door, game);
  EXPECT_EQ(player().requested, game::kDown);
  EXPECT_EQ(player().moving, game::kDown);
}

TEST_F(GameInputTest, HotKeyDuringATickDoesNotStallIt) {
  const auto limit = door.session.timeLimit;
  console.Special(console::scan::kF6);
  game::PlayerStep(door, game);
  EXPECT_EQ(door.session.timeLimit, limit - 5);
  EXPECT_EQ(player().position, At(9, 1));
  EXPECT_EQ(clock.ms, game::kGameDelayMs);
}

TEST_F(GameInputTest, HangUpWhileWaitingForAStartEndsTheCallWithinASecond) {
  auto& line = fixture.MakeRemote();
  clock.onWait = [&] {
    if (clock.ms >= 300) line.carrier = false;
  };
  EXPECT_THROW(game::WaitForStart(door, game), os::ProgramEnd);
  EXPECT_LT(clock.ms, 1000);
  EXPECT_NE(line.AllSent().find("Loss of Carrier Detected!"), std::string::npos);
}

TEST_F(GameInputTest, CallerWhoWalksAwayFromTheStartIsTimedOut) {
  std::int64_t endedAt = -1;
  try {
    game::WaitForStart(door, game);
  } catch (const os::ProgramEnd& end) {
    endedAt = clock.ms;
    EXPECT_EQ(end.exitCode, 0);
  }
  EXPECT_GE(endedAt, sysop::kInactivityLimitSeconds * 1000);
  EXPECT_LT(endedAt, sysop::kInactivityLimitSeconds * 1000 + 2000);
  bool messageShown = false;
  for (int row = 1; row <= 23; ++row)
    if (fixture.Row(row).find("Keyboard input time has expired!") != std::string::npos)
      messageShown = true;
  EXPECT_TRUE(messageShown);
}

TEST_F(GameInputTest, TimeRunningOutInTheGameEndsTheCall) {
  door.session.timeLimit = 1;
  // Keys keep coming, so only the clock can end it.
  clock.onWait = [&] {
    if (console.keys.empty()) console.Type("4");
  };
  EXPECT_THROW(
      for (;;) {
        game::SuperviseGame(door, game);
        game::PlayerStep(door, game);
      },
      os::ProgramEnd);
  EXPECT_GE(clock.ms, 60000);
  EXPECT_LT(clock.ms, 62000);
}

// The caller's arrow split over two reads and the sysop's arrow are the same
// key to the game.
TEST_F(GameInputTest, ACallersSplitArrowAndALocalArrowAreOneKey) {
  auto& line = fixture.MakeRemote();
  line.Receive("\x1b");
  game::PlayerStep(door, game);
  EXPECT_EQ(player().requested, game::kLeft);
  line.Receive("[B");
  game::PlayerStep(door, game);
  EXPECT_EQ(player().requested, game::kDown);
  game.board.player.requested = game::kLeft;
  console.Special(console::scan::kDown);
  game::PlayerStep(door, game);
  EXPECT_EQ(player().requested, game::kDown);
}

}  // namespace
