// How long a call may last: the BBS's time left and the player's minutes of
// the day, whichever is less, on every call of the day.
#include <gtest/gtest.h>

#include <string>

#include "call_fixture.h"
#include "sysop/supervision.h"

namespace call_test {
namespace {

constexpr std::string_view kTimeUp = "Sorry, your time has expired!";

struct TimeLimitCase {
  const char* name;
  bool calledEarlierToday;
  std::int16_t dayMinutes;   // the stored player's minutes, when they called earlier
  std::int16_t dropMinutes;  // the BBS's time left for this call
  std::int16_t limit;        // minutes after which the call ends
  std::int16_t storedAfter;  // the player's minutes left for the day afterwards
};

class TimeLimitTest : public CallFixture, public ::testing::WithParamInterface<TimeLimitCase> {};

TEST_P(TimeLimitTest, TheSmallerOfTheBbssTimeAndTheDaysMinutesHolds) {
  const TimeLimitCase& c = GetParam();
  auto& line = f.MakeRemote();
  if (c.calledEarlierToday) StorePlayer(0, 25, c.dayMinutes);
  f.door.session.timeLimit = c.dropMinutes;
  Type(" ");  // past the opening screen, then the caller waits in the main menu

  EXPECT_EQ(RunCall(), 0);

  EXPECT_EQ(f.door.summary.end, door::CallEnd::kTimeUsedUp);
  EXPECT_GE(f.clock.ms, c.limit * 60000LL);
  EXPECT_LE(f.clock.ms, c.limit * 60000LL + 2000);
  // The notice has left for the caller before the door ends, not only
  // reached the local screen.
  EXPECT_NE(line.sent.find(kTimeUp), std::string::npos);
  EXPECT_TRUE(Showed(kTimeUp));
  EXPECT_EQ(StoredPlayer().minutesLeft, c.storedAfter);
}

INSTANTIATE_TEST_SUITE_P(
    Calls, TimeLimitTest,
    ::testing::Values(
        // The first call of the day takes the day's minutes from the drop file.
        TimeLimitCase{"FirstCallOfTheDayOneMinute", false, 0, 1, 1, 0},
        TimeLimitCase{"FirstCallOfTheDayTwoMinutes", false, 0, 2, 2, 0},
        // A later call: the BBS's minute ends it, and the day keeps the rest.
        TimeLimitCase{"LaterCallBbsTimeBelowTheDaysMinutes", true, 50, 1, 1, 49},
        TimeLimitCase{"LaterCallBbsTimeAboveTheDaysMinutes", true, 2, 60, 2, 0},
        TimeLimitCase{"LaterCallBothTheSame", true, 2, 2, 2, 0}),
    [](const auto& test) { return std::string(test.param.name); });

}  // namespace
}  // namespace call_test
