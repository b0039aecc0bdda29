// Whole calls played twice, once with the door's own bytes and once with lean
// output: after every flush the caller's terminal must show the same.
#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

#include "call_fixture.h"
#include "screens/screen_checks.h"

namespace call_test {
namespace {

// One call on its own working directory, in one output mode.
struct PlayedCall : ScriptedCall {
  PlayedCall(caller::OutputMode mode, std::string_view keys) {
    line = &f.MakeRemote();
    // An ANSI terminal, which answers the request after the opening screen
    // at once: the call's moments (and the game's random numbers seeded
    // from them) do not wait for an answer that never comes.
    line->answersPositionRequests = true;
    f.door.session.terminalAnswers = true;
    f.UseOutput(mode);
    Type(keys);
    exitCode = RunCall();
  }

  testing_support::FakeLine* line = nullptr;
  int exitCode = kNoEnd;
};

struct CallRecord {
  std::string sent;
  std::vector<std::size_t> flushEnds;
  std::vector<std::int64_t> flushTimes;
  int exitCode;
  std::vector<std::string> screens;
};

CallRecord Play(caller::OutputMode mode, std::string_view keys) {
  PlayedCall call(mode, keys);
  return {call.line->sent, call.line->flushEnds, call.line->flushTimes, call.exitCode,
          call.screens};
}

// The menus, the tables, the instructions, a game in the default maze in
// which the caller never steers, so that the ghosts take every life, another
// game ended at once, the play-again question, the end of the call.
std::string WholeCallKeys() {
  std::string keys = " ";  // the opening screen's pause
  keys += "h  ";           // high scores and monthly champions
  keys += "i  ";           // the instructions' two pages
  keys += "y ";            // your info
  keys += "?";             // the menu redrawn
  keys += "P ";            // play, today's high
  for (int life = 0; life < 6; ++life) keys += "4" + std::string(300, 'x');
  keys += "Y";    // another game
  keys += "4Q ";  // quit it at once, the game-over pause
  keys += "NQ";   // no more, quit to the BBS
  return keys;
}

// The game's ticks follow each other a game delay apart; between them lean
// output may leave the caller's cursor where the last change left it. Any
// picture that stands for longer has the cursor where the door's is.
constexpr std::int64_t kGameDelayMs = 55;

TEST(LeanOutputCall, CallerSeesTheSameAfterEveryFlush) {
  const std::string keys = WholeCallKeys();
  const CallRecord literal = Play(caller::OutputMode::kLiteral, keys);
  const CallRecord lean = Play(caller::OutputMode::kLean, keys);

  EXPECT_EQ(literal.exitCode, 0);
  EXPECT_EQ(lean.exitCode, 0);
  // The same call both times.
  ASSERT_EQ(literal.screens, lean.screens);
  ASSERT_EQ(literal.flushEnds.size(), lean.flushEnds.size());
  const auto shown = [&](std::string_view text) {
    for (const auto& screen : lean.screens)
      if (screen.find(text) != std::string::npos) return true;
    return false;
  };
  for (const char* text : {"H I G H   S C O R E S", "Nibblet is loosely based", "Y O U R   I N F O",
                           "Drop another quarter?", "Quit to BBS", "Writing Bulletins...",
                           "[    2     ]"})  // a life lost
    EXPECT_TRUE(shown(text)) << text;

  screens_test::CallerTerminal literalTerminal;
  screens_test::CallerTerminal leanTerminal;
  std::size_t literalFrom = 0;
  std::size_t leanFrom = 0;
  ASSERT_EQ(lean.flushTimes.size(), lean.flushEnds.size());
  int standingPictures = 0;
  for (std::size_t flush = 0; flush < lean.flushEnds.size(); ++flush) {
    const bool stands = flush + 1 == lean.flushTimes.size() ||
                        lean.flushTimes[flush + 1] - lean.flushTimes[flush] > kGameDelayMs;
    if (stands) ++standingPictures;
    literalTerminal.Receive(
        std::string_view(literal.sent).substr(literalFrom, literal.flushEnds[flush] - literalFrom));
    leanTerminal.Receive(
        std::string_view(lean.sent).substr(leanFrom, lean.flushEnds[flush] - leanFrom));
    literalFrom = literal.flushEnds[flush];
    leanFrom = lean.flushEnds[flush];
    const std::string differences =
        screens_test::DifferencesBetween(literalTerminal, leanTerminal, stands);
    ASSERT_EQ(differences, "") << "after flush " << flush << " of " << lean.flushEnds.size();
  }
  // Every menu, table and pause was among the pictures that stand.
  EXPECT_GT(standingPictures, 40);
  EXPECT_LT(lean.sent.size() * 2, literal.sent.size());
}

}  // namespace
}  // namespace call_test
