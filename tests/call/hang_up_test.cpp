// The caller hangs up in every place the door waits: the call ends at once
// with exit code 0, and the minutes the call used are kept.
#include <gtest/gtest.h>

#include <string>

#include "call_fixture.h"
#include "console/pc_keys.h"
#include "sysop/supervision.h"

namespace call_test {
namespace {

enum class Before {
  kNothing,
  kSysopChat,   // the sysop presses F10 in the main menu
  kHoldOutput,  // the caller sends XOFF, then a key whose answer is held
};

struct HangUpPlace {
  const char* name;
  bool ansi;
  const char* keys;   // what the caller types to get there
  Before before;      // done once the main menu is reached
  const char* shown;  // the screen of the wait holds this
  int waitsFirst;     // waits let pass at that screen before the hang-up
  bool minutesSaved;  // false before the caller's minutes begin to count
};

constexpr HangUpPlace kPlaces[] = {
    {"OpeningScreen", true, "", Before::kNothing, "a maze door for hungry callers", 0, false},
    // Asked in place of the opening screen, before the day's minutes are known.
    {"AnsiQuestion", false, "", Before::kNothing, "Do you wish to continue [y/N]:", 0, false},
    {"MainMenu", true, " ", Before::kNothing, "Play Nibblet", 0, true},
    {"ShortMenu", true, " q", Before::kNothing, "Quit to BBS", 0, true},
    {"SysopMenu", true, " S", Before::kNothing, "Toggle Bells", 0, true},
    {"SysopAnswer", true, " SS", Before::kNothing, "Enter new SecLevel", 0, true},
    {"SysopAnswerHalfTyped", true, " SS12", Before::kNothing, "Enter new SecLevel", 0, true},
    {"HighScoresPause", true, " h", Before::kNothing, "H I G H   S C O R E S", 0, true},
    {"InstructionsPause", true, " i", Before::kNothing, "Nibblet is loosely based", 0, true},
    {"YourInfoPause", true, " y", Before::kNothing, "Y O U R   I N F O", 0, true},
    {"TodaysHighPause", true, " P", Before::kNothing, "Today's High", 0, true},
    {"WaitForStart", true, " P ", Before::kNothing, "Score", 0, true},
    {"GameTick", true, " P 4", Before::kNothing, "Score", 20, true},
    {"GameOverPause", true, " P 4Q", Before::kNothing, "Mon!", 0, true},
    {"PlayAgain", true, " P 4Q ", Before::kNothing, "Drop another quarter?", 0, true},
    {"Chat", true, " ", Before::kSysopChat, "Chat Mode", 0, true},
    {"OutputHeldByXoff", true, " ", Before::kHoldOutput, "Main Menu", 0, true},
};

class HangUpTest : public CallFixture, public ::testing::WithParamInterface<HangUpPlace> {};

TEST_P(HangUpTest, EndsTheCallAtOnceAndKeepsTheMinutes) {
  const HangUpPlace& place = GetParam();
  // The sysop has let every level in, so the sysop menu's waits are reached
  // by this caller too.
  StoreStats(25, 0);
  auto& line = f.MakeRemote();
  f.UseAnsi(place.ansi);
  line.onHeldFlush = [this] { f.clock.Sleep(1000); };
  Type(place.keys);
  bool prepared = place.before == Before::kNothing;
  int waitsLeft = place.waitsFirst;
  std::int64_t hungUpAt = -1;
  bool heldAtHangUp = false;
  afterWait = [&] {
    if (hungUpAt >= 0 || !script.empty() || screens.empty()) return;
    if (!prepared) {
      if (screens.back().find("Play Nibblet") == std::string::npos) return;
      if (place.before == Before::kSysopChat) {
        f.console.Special(console::scan::kF10);
      } else {
        line.xoff = true;
        line.Receive("h");
      }
      prepared = true;
      return;
    }
    if (screens.back().find(place.shown) == std::string::npos) return;
    if (place.before == Before::kHoldOutput && !line.OutputHeld()) return;
    if (waitsLeft-- > 0) return;
    // Two minutes pass in this wait, then the line drops.
    f.clock.Advance(2 * 60 * 1000);
    line.carrier = false;
    hungUpAt = f.clock.ms;
    heldAtHangUp = line.OutputHeld();
  };

  EXPECT_EQ(RunCall(), 0);

  ASSERT_GE(hungUpAt, 0) << "never reached: " << (screens.empty() ? "" : screens.back());
  EXPECT_LE(f.clock.ms - hungUpAt, 1000);
  EXPECT_EQ(f.door.summary.end, door::CallEnd::kCarrierLost);
  EXPECT_EQ(heldAtHangUp, place.before == Before::kHoldOutput);
  const std::int16_t left = sysop::MinutesLeft(f.door);
  EXPECT_LE(left, 58);
  // A new caller's record holds the whole allowance until the minutes count.
  EXPECT_EQ(StoredPlayer().minutesLeft, place.minutesSaved ? left : 60);
  EXPECT_FALSE(Exists("data/busy.$$$"));
}

INSTANTIATE_TEST_SUITE_P(Waits, HangUpTest, ::testing::ValuesIn(kPlaces),
                         [](const auto& test) { return std::string(test.param.name); });

}  // namespace
}  // namespace call_test
