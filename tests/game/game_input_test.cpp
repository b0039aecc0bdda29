// Keys and supervision in the game: cursor keys from the caller and the
// local keyboard, hot keys that do not stall a tick, and the ends forced by
// a lost carrier, used-up time and inactivity.
#include "game/game_input.h"

#include <gtest/gtest.h>

#include "door/supervision.h"
#include "game/player_movement.h"
#include "game_fixture.h"
#include "platform/local_console.h"
#include "platform/program_end.h"

namespace {

using game_test::At;

TEST(DecodeGameKey, CursorKeysBecomeDigits) {
  struct Case {
    const char* name;
    std::string bytes;
    std::string keys;  // what the bytes give, in order
  };
  const Case cases[] = {
      {"plain keys pass", "8q ", "8q "},
      {"CSI arrows", "\x1b[A\x1b[B\x1b[C\x1b[D", "8264"},
      {"SS3 arrows", "\x1bOA\x1bOB\x1bOC\x1bOD", "8264"},
      {"modified arrow", "\x1b[1;5A", "8"},
      {"other CSI keys give nothing", "\x1b[2~\x1b[24~\x1b[H", ""},
      {"lone escape then a digit",
       "\x1b"
       "6",
       "6"},
      {"escape repeated", "\x1b\x1b[D", "4"},
      {"other SS3 keys give nothing", "\x1bOP", ""},
  };
  for (const auto& c : cases) {
    game::KeyDecoder decoder;
    std::string keys;
    for (char byte : c.bytes)
      if (auto key = game::DecodeGameKey(decoder, static_cast<std::uint8_t>(byte)))
        keys += static_cast<char>(*key);
    EXPECT_EQ(keys, c.keys) << c.name;
    EXPECT_EQ(decoder.state, game::KeyDecoder::State::kText) << c.name;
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

TEST_F(GameInputTest, LocalArrowKeysSteerOnlyInTheGame) {
  console.Special(platform::scan::kRight);
  game::PlayerStep(door, game);
  EXPECT_EQ(player().position, At(11, 1));
  EXPECT_TRUE(door.localKeyAliases.empty());
  // Outside the game an arrow is a special key like any other.
  console.Special(platform::scan::kUp);
  EXPECT_EQ(door::ReadLocalKey(door), 0);
}

TEST_F(GameInputTest, WaitForStartTakesArrowKeys) {
  int waits = 0;
  clock.onWait = [&] {
    if (++waits == 2) console.Special(platform::scan::kDown);
  };
  game::WaitForStart(door, game);
  EXPECT_EQ(player().requested, game::kDown);
  EXPECT_EQ(player().moving, game::kDown);
}

TEST_F(GameInputTest, HotKeyDuringATickDoesNotStallIt) {
  const auto limit = door.session.timeLimit;
  console.Special(platform::scan::kF6);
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
  EXPECT_THROW(game::WaitForStart(door, game), platform::ProgramEnd);
  EXPECT_LT(clock.ms, 1000);
  EXPECT_NE(line.AllSent().find("Loss of Carrier Detected!"), std::string::npos);
}

TEST_F(GameInputTest, CallerWhoWalksAwayFromTheStartIsTimedOut) {
  std::int64_t endedAt = -1;
  try {
    game::WaitForStart(door, game);
  } catch (const platform::ProgramEnd& end) {
    endedAt = clock.ms;
    EXPECT_EQ(end.exitCode, 0);
  }
  EXPECT_GE(endedAt, door::kInactivityLimitSeconds * 1000);
  EXPECT_LT(endedAt, door::kInactivityLimitSeconds * 1000 + 2000);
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
      platform::ProgramEnd);
  EXPECT_GE(clock.ms, 60000);
  EXPECT_LT(clock.ms, 62000);
}

}  // namespace
