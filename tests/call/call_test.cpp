// Whole calls through the program entry: the ANSI question, the daily
// limits, the menus and the end of the call, with the files they leave.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <optional>
#include <string>
#include <vector>

#include "call/call_setup.h"
#include "call_fixture.h"
#include "os/program_end.h"
#include "records/busy_lock.h"
#include "records/call_log.h"
#include "records/stats.h"
#include "support/temp_dir.h"
#include "sysop/supervision.h"
#include "text/number_text.h"

namespace call_test {
namespace {

constexpr std::string_view kMainMenuItem = "Play Nibblet";
constexpr std::string_view kShortMenuItem = "Quit to BBS";
constexpr std::string_view kAnsiQuestion = "Do you wish to continue [y/N]:";
constexpr std::string_view kInactivity = "Keyboard input time has expired!";

class CallTest : public CallFixture {};

TEST_F(CallTest, AnsiCallerGoesStraightToTheMenusAndLeavesEverythingOnDisk) {
  auto& line = f.MakeRemote();
  Type(" QQ");  // the opening screen's pause, then Quit twice
  // Five minutes go by in the main menu; they count against today's.
  bool advanced = false;
  afterWait = [&] {
    if (!advanced && Showed(kMainMenuItem)) {
      f.clock.Advance(5 * 60 * 1000);
      advanced = true;
    }
  };

  EXPECT_EQ(RunCall(), 0);

  EXPECT_EQ(line.AllSent().find("Ansi was NOT detected"), std::string::npos);
  EXPECT_FALSE(Showed(kAnsiQuestion));
  EXPECT_EQ(f.door.session.programTitle, "Nibblet v1.0");
  EXPECT_TRUE(Showed(kMainMenuItem));
  EXPECT_TRUE(Showed(kShortMenuItem));
  EXPECT_TRUE(Showed("Writing Bulletins..."));
  EXPECT_TRUE(Showed("Compiled : " NIBBLET_BUILD_DATE_SHORT));
  for (const char* file : {"MAZE.1", "data/NIBBLET.DAT", "data/Stats.Dat", "data/HighScor.Dat",
                           "data/HallFame.Dat", "NIBBLET.ANS"})
    EXPECT_TRUE(Exists(file)) << file;
  EXPECT_FALSE(Exists("data/busy.$$$"));
  EXPECT_EQ(std::filesystem::file_size(dir.path() / "data/NIBBLET.DAT"), 164u);
  const formats::PlayerRecord player = StoredPlayer();
  EXPECT_EQ(player.name, "Test Caller");
  EXPECT_EQ(player.minutesLeft, 55);
  EXPECT_EQ(player.gamesToday, 0);
  EXPECT_EQ(player.gamesAllowed, 25);
  EXPECT_EQ(player.lastPlayed, "10/05/96");
  EXPECT_NE(dir.Read("NIBBLET.ANS").find("Nibblet Top Ten"), std::string::npos);
  EXPECT_TRUE(script.empty());
}

struct AnsiAnswer {
  const char* name;
  const char* keys;  // the answer, then (after a Yes) the opening screen's pause
  int exitCode;
  const char* echo;
};

class AnsiQuestionTest : public CallFixture, public ::testing::WithParamInterface<AnsiAnswer> {};

TEST_P(AnsiQuestionTest, CallerWithoutAnsiIsAskedOnce) {
  const AnsiAnswer& answer = GetParam();
  auto& line = f.MakeRemote();
  f.UseAnsi(false);
  Type(answer.keys);
  bool advanced = false;
  afterWait = [&] {
    if (!advanced && Showed(kAnsiQuestion)) {
      f.clock.Advance(150 * 1000);  // two and a half minutes
      advanced = true;
    }
  };

  EXPECT_EQ(RunCall(), answer.exitCode);

  EXPECT_TRUE(Showed("Ansi was NOT detected, you MUST have Ansi to play Nibblet..."));
  EXPECT_TRUE(ShowedRow(answer.echo));
  // Asked before anything with escape codes reached the caller: the opening
  // screen comes only after a Yes.
  const std::string sent = line.AllSent();
  const std::size_t question = sent.find("Ansi was NOT detected");
  ASSERT_NE(question, std::string::npos);
  EXPECT_EQ(sent.substr(0, question).find('\x1b'), std::string::npos) << sent.substr(0, question);
  EXPECT_EQ(sent.find("hungry callers") != std::string::npos, answer.exitCode == 0);
  EXPECT_FALSE(Showed(kInactivity));
  // Either way the call ended properly: minutes stored, bulletin written.
  // The question comes before the day's minutes are taken from the BBS's
  // time left, which already counts the two and a half minutes (as it
  // counts the time at the opening screen); the day's minutes count them
  // again.
  EXPECT_EQ(StoredPlayer().minutesLeft, 60 - 2 - 2);
  EXPECT_TRUE(Exists("NIBBLET.ANS"));
  EXPECT_EQ(Showed(kMainMenuItem), answer.exitCode == 0);
  EXPECT_EQ(f.door.caller.Ansi(), answer.exitCode == 0);
  EXPECT_TRUE(script.empty());
}

INSTANTIATE_TEST_SUITE_P(Answers, AnsiQuestionTest,
                         ::testing::Values(AnsiAnswer{"EnterIsNo", "\r", 100, "No"},
                                           AnsiAnswer{"LineFeedIsNo", "\n", 100, "No"},
                                           AnsiAnswer{"OtherKeysIgnoredThenNo", "x7 n", 100, "No"},
                                           AnsiAnswer{"LowerCaseYes", "y QQ", 0, "Yes"},
                                           AnsiAnswer{"UpperCaseYes", "Y QQ", 0, "Yes"}),
                         [](const auto& test) { return std::string(test.param.name); });

// Who is at the other end: a caller on the BBS, or the sysop at the console
// in a local session (the local logon, or a drop file that gives a local call).
enum class Seat { kRemote, kConsole };

struct SysopRight {
  const char* name;
  Seat seat;
  std::int16_t securityLevel;
  std::optional<std::int32_t> sysopSecLevel;  // none: no Stats.Dat before the call
  bool offered;
};

class SysopRightTest : public CallFixture, public ::testing::WithParamInterface<SysopRight> {};

TEST_P(SysopRightTest, SysopItemWithTheLevelOrAtTheConsole) {
  const SysopRight& right = GetParam();
  if (right.sysopSecLevel) StoreStats(25, *right.sysopSecLevel);
  if (right.seat == Seat::kRemote) f.MakeRemote();
  f.door.session.securityLevel = right.securityLevel;
  // Offered: S opens the sysop menu and three Qs lead out. Not offered: S is
  // ignored and the last Q is never read.
  Type(" SQQQ");

  EXPECT_EQ(RunCall(), 0);

  EXPECT_EQ(call.sysopAllowed, right.offered);
  EXPECT_EQ(Showed("Sysop Menu"), right.offered);
  EXPECT_EQ(Showed("Turns Per Day"), right.offered);
  EXPECT_EQ(script.size(), right.offered ? 0u : 1u);
  EXPECT_TRUE(Exists("NIBBLET.ANS"));
  // A new file starts above every level a drop file can give; an existing
  // one keeps its level.
  EXPECT_EQ(StoredStats().sysopSecLevel, right.sysopSecLevel.value_or(100000));
}

INSTANTIATE_TEST_SUITE_P(
    Levels, SysopRightTest,
    ::testing::Values(SysopRight{"EqualLevel", Seat::kRemote, 10, 10, true},
                      SysopRight{"OneBelow", Seat::kRemote, 9, 10, false},
                      SysopRight{"ExistingFileHoldingZero", Seat::kRemote, 0, 0, true},
                      SysopRight{"NegativeBelowZero", Seat::kRemote, -1, 0, false},
                      SysopRight{"HighLevel", Seat::kRemote, 32000, 100000, false},
                      SysopRight{"NegativeSetting", Seat::kRemote, -20, -20, true},
                      SysopRight{"NewFileHighestDropFileLevel", Seat::kRemote, 32767, std::nullopt,
                                 false},
                      SysopRight{"NewFileLevelZero", Seat::kRemote, 0, std::nullopt, false},
                      SysopRight{"ConsoleNewFile", Seat::kConsole, 0, std::nullopt, true},
                      SysopRight{"ConsoleAtTheHighestSetting", Seat::kConsole, 0, 100000, true},
                      SysopRight{"ConsoleBelowTheSetting", Seat::kConsole, 10, 11, true},
                      SysopRight{"ConsoleNegativeLevel", Seat::kConsole, -5, 0, true}),
    [](const auto& test) { return std::string(test.param.name); });

// The sysop lowers the setting at the console to the BBS's sysop level; from
// then on a caller at exactly that level is offered the item, one below is not.
struct LoweredLevel {
  const char* name;
  std::int16_t securityLevel;
  bool offered;
};

class LoweredSysopLevelTest : public CallFixture,
                              public ::testing::WithParamInterface<LoweredLevel> {};

TEST_P(LoweredSysopLevelTest, OnlyFromTheLoweredLevelUp) {
  // The sysop's local call on a new door, on a console of its own: opening
  // screen, main menu, Sysop, SecLevel 250, out of both menus and the short
  // menu. Each key is typed when the door looks for one.
  {
    testing_support::DoorFixture sysop;
    sysop.clock.maxWaitStepMs = 100;
    std::string keys = " SS250\rQQQ";
    sysop.console.onLook = [&] {
      if (keys.empty() || !sysop.console.keys.empty() || !sysop.console.later.empty()) return;
      sysop.console.TypeAt(sysop.clock.ms + kAnswerMs, keys.substr(0, 1));
      keys.erase(0, 1);
    };
    call::Call sysopCall;
    EXPECT_THROW(call::RunCall(sysop.door, sysopCall), os::ProgramEnd);
    ASSERT_TRUE(keys.empty());
    ASSERT_EQ(StoredStats().sysopSecLevel, 250);
  }

  // The next call, from the BBS.
  f.MakeRemote();
  f.door.session.securityLevel = GetParam().securityLevel;
  Type(" SQQQ");

  EXPECT_EQ(RunCall(), 0);

  EXPECT_EQ(call.sysopAllowed, GetParam().offered);
  EXPECT_EQ(Showed("Turns Per Day"), GetParam().offered);
  EXPECT_EQ(script.size(), GetParam().offered ? 0u : 1u);
}

INSTANTIATE_TEST_SUITE_P(Levels, LoweredSysopLevelTest,
                         ::testing::Values(LoweredLevel{"AtTheLevel", 250, true},
                                           LoweredLevel{"OneBelow", 249, false},
                                           LoweredLevel{"HighestDropFileLevel", 32767, true}),
                         [](const auto& test) { return std::string(test.param.name); });

struct DailyLimits {
  const char* name;
  std::int16_t turnsPerDay;
  std::int16_t gamesToday;
  std::int16_t gamesAllowed;
  std::int16_t minutesLeft;
  const char* notice;  // "" for none
  bool playAllowed;
  std::int16_t gamesAllowedAfter;
  std::int16_t timeLimit;
};

class DailyLimitsTest : public CallFixture, public ::testing::WithParamInterface<DailyLimits> {};

TEST_P(DailyLimitsTest, NoticeAndMenus) {
  const DailyLimits& limits = GetParam();
  StoreStats(limits.turnsPerDay, 0);
  StorePlayer(limits.gamesToday, limits.gamesAllowed, limits.minutesLeft);
  Type(" ");                              // the opening screen
  if (*limits.notice) Type(" ");          // the notice's pause
  Type(limits.playAllowed ? "QQ" : "Q");  // one menu or two

  EXPECT_EQ(RunCall(), 0);

  EXPECT_EQ(call.playAllowed, limits.playAllowed);
  if (*limits.notice) {
    EXPECT_TRUE(Showed(limits.notice));
  }
  EXPECT_FALSE(Showed("You've played all of") && Showed("You're out of time"));
  EXPECT_EQ(Showed(kMainMenuItem), limits.playAllowed);
  EXPECT_TRUE(Showed(kShortMenuItem));
  EXPECT_EQ(f.door.session.timeLimit, limits.timeLimit);
  EXPECT_TRUE(script.empty());
  const formats::PlayerRecord player = StoredPlayer();
  EXPECT_EQ(player.gamesAllowed, limits.gamesAllowedAfter);
  // The grace minutes are the door's, not the player's: a caller with none
  // left still has none after the call.
  EXPECT_EQ(player.minutesLeft, limits.minutesLeft < 1 ? limits.minutesLeft : limits.timeLimit);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, DailyLimitsTest,
    ::testing::Values(
        DailyLimits{"GamesAndMinutesLeft", 25, 3, 25, 40, "", true, 25, 40},
        DailyLimits{"AllGamesPlayed", 25, 25, 25, 40, "You've played all of", false, 25, 40},
        DailyLimits{"MoreGamesPlayedThanAllowed", 25, 30, 25, 40, "You've played all of", false, 25,
                    40},
        DailyLimits{"NoMinutesLeft", 25, 3, 25, 0, "You're out of time", false, 25, 2},
        DailyLimits{"MinutesBelowZero", 25, 3, 25, -4, "You're out of time", false, 25, 2},
        DailyLimits{"NoTimeIsToldBeforeNoGames", 25, 25, 25, 0, "You're out of time", false, 25, 2},
        DailyLimits{"RaisedSettingRaisesTodayAtOnce", 30, 25, 25, 40, "", true, 30, 40},
        DailyLimits{"LoweredSettingWaitsForTomorrow", 20, 22, 25, 40, "", true, 25, 40}),
    [](const auto& test) { return std::string(test.param.name); });

TEST_F(CallTest, GraceMinutesRunFromTheDoorsStart) {
  StorePlayer(3, 25, 0);
  Type("  Q");
  EXPECT_EQ(RunCall(), 0);
  EXPECT_EQ(f.door.session.timeLimit, call::kGraceMinutes);
  EXPECT_EQ(sysop::MinutesLeft(f.door), 2);
}

struct MenuKeys {
  const char* name;
  const char* keys;
  bool endsByItself;
};

class LeavingTest : public CallFixture, public ::testing::WithParamInterface<MenuKeys> {};

TEST_P(LeavingTest, QuitTakesTwoPresses) {
  const MenuKeys& menuKeys = GetParam();
  Type(menuKeys.keys);

  EXPECT_EQ(RunCall(), 0);

  EXPECT_TRUE(Showed(kShortMenuItem));
  EXPECT_EQ(Exists("NIBBLET.ANS"), menuKeys.endsByItself);
  EXPECT_EQ(Showed(kInactivity), !menuKeys.endsByItself);
  EXPECT_TRUE(script.empty());
}

INSTANTIATE_TEST_SUITE_P(Keys, LeavingTest,
                         ::testing::Values(MenuKeys{"OneQuitIsNotEnough", " Q", false},
                                           MenuKeys{"TwoQuits", " QQ", true},
                                           MenuKeys{"LowerCase", " qq", true},
                                           MenuKeys{"MixedCase", " qQ", true}),
                         [](const auto& test) { return std::string(test.param.name); });

TEST_F(CallTest, KeysOutsideTheMenuAreIgnoredWithoutAnEcho) {
  // Main menu: x, z and 7 ignored, ? redraws; short menu: P (not offered
  // there) ignored, ? redraws.
  Type(" xz7?qP?q");

  EXPECT_EQ(RunCall(), 0);

  // The echo stands in the input bar after the "»".
  std::vector<std::string> mainEchoes;
  std::vector<std::string> shortEchoes;
  for (const auto& screen : screens) {
    std::size_t at = 0;
    std::vector<std::string> rows;
    while ((at = screen.find('\n', at)) != std::string::npos && rows.size() < 26) {
      const std::size_t end = screen.find('\n', at + 1);
      rows.push_back(screen.substr(at + 1, end == std::string::npos ? end : end - at - 1));
      at = end;
    }
    const auto echoAt = [&](int row) {
      const std::string& text = rows[row - 1];
      return text.size() > 35 ? text.substr(35, 10) : std::string();
    };
    if (screen.find(kMainMenuItem) != std::string::npos) mainEchoes.push_back(echoAt(14));
    if (screen.find(kShortMenuItem) != std::string::npos) shortEchoes.push_back(echoAt(12));
  }
  for (const auto& echo : mainEchoes)
    EXPECT_TRUE(echo.find_first_not_of(' ') == std::string::npos || echo.starts_with("Redraw") ||
                echo.starts_with("Quit"))
        << echo;
  for (const auto& echo : shortEchoes)
    EXPECT_TRUE(echo.find_first_not_of(' ') == std::string::npos || echo.starts_with("Menu") ||
                echo.starts_with("Quit"))
        << echo;
  EXPECT_TRUE(Showed("Redraw"));
  EXPECT_TRUE(Showed("Menu"));
  EXPECT_TRUE(Exists("NIBBLET.ANS"));
  EXPECT_TRUE(script.empty());
}

struct MenuItem {
  const char* name;
  const char* keys;  // from the opening screen's pause to the end
  const char* echo;
  std::vector<const char*> screens;  // shown in this order
};

class MenuItemTest : public CallFixture, public ::testing::WithParamInterface<MenuItem> {};

TEST_P(MenuItemTest, LeadsToItsScreensAndBack) {
  const MenuItem& item = GetParam();
  Type(item.keys);

  EXPECT_EQ(RunCall(), 0);

  EXPECT_TRUE(Showed(item.echo)) << item.echo;
  std::size_t previous = 0;
  for (const char* screen : item.screens) {
    const std::size_t at = FirstShown(screen, previous);
    ASSERT_NE(at, kNotShown) << screen;
    previous = at + 1;
  }
  EXPECT_TRUE(script.empty());
  EXPECT_TRUE(Exists("NIBBLET.ANS"));
}

INSTANTIATE_TEST_SUITE_P(
    Items, MenuItemTest,
    ::testing::Values(
        MenuItem{"MainHighScores",
                 " h  QQ",
                 "HighScores",
                 {"H I G H   S C O R E S", "M o n t h l y   C h a m p s", "Play Nibblet"}},
        MenuItem{"MainInstructions",
                 " i  QQ",
                 "Instrucs.",
                 {"Nibblet is loosely based", "Play Nibblet"}},
        MenuItem{"MainYourInfo", " y QQ", "Your Info", {"Y O U R   I N F O", "Play Nibblet"}},
        MenuItem{"ShortHighScores",
                 " qh  q",
                 "HighScores",
                 {"Quit to BBS", "H I G H   S C O R E S", "M o n t h l y   C h a m p s"}},
        MenuItem{"ShortYourInfo", " qY q", "Your Info", {"Quit to BBS", "Y O U R   I N F O"}}),
    [](const auto& test) { return std::string(test.param.name); });

TEST_F(CallTest, EchoesPauseAQuarterSecond) {
  Type(" ?QQ");
  EXPECT_EQ(RunCall(), 0);
  // Redraw, Quit, Quit: each echo is followed by its pause.
  EXPECT_GE(std::count(f.clock.sleeps.begin(), f.clock.sleeps.end(), call::kEchoPauseMs), 3);
}

TEST_F(CallTest, PlayLeadsToTheShortMenuAfterTheGames) {
  // The opening pause, Play, today's high's pause, a first direction, Q to
  // end the game, the game-over pause, no to another game, Quit.
  Type(" P 4Q NQ");

  EXPECT_EQ(RunCall(), 0);

  EXPECT_TRUE(Showed("Today's High : No-One - 0"));
  const std::size_t playAgain = FirstShown("Drop another quarter?");
  ASSERT_NE(playAgain, kNotShown);
  // The main menu is never offered again after Play.
  EXPECT_LT(LastShown(kMainMenuItem), playAgain);
  EXPECT_GT(FirstShown(kShortMenuItem), playAgain);
  EXPECT_EQ(StoredPlayer().gamesToday, 1);
  EXPECT_TRUE(Exists("NIBBLET.ANS"));
  EXPECT_TRUE(script.empty());
}

TEST_F(CallTest, BulletinListsTheScoresOfThisCall) {
  Type(" P 4Q NQ");
  EXPECT_EQ(RunCall(), 0);
  const formats::PlayerRecord player = StoredPlayer();
  ASSERT_GT(player.bestScore, 0);
  // Nobody had played before: the table loaded at the start was empty.
  const std::string bulletin = dir.Read("NIBBLET.ANS");
  const auto at = bulletin.find("Test Caller");
  ASSERT_NE(at, std::string::npos);
  const std::string line = bulletin.substr(at, bulletin.find('\n', at) - at);
  EXPECT_NE(
      line.find(" " + text::LongToText(static_cast<std::int32_t>(player.bestScore)) + "\x1b["),
      std::string::npos)
      << line;
}

TEST_F(CallTest, SkippedMazesAreNotedOnceEachForTheSysop) {
  dir.Write("MAZE.1", std::string(40, ' ') + "\r\n");  // neither Nibblet nor ghosts
  // Two games: both pass MAZE.1 over and play the built-in maze.
  Type(" P 4Q Y4Q NQ");
  EXPECT_EQ(RunCall(), 0);
  EXPECT_EQ(StoredPlayer().gamesToday, 2);
  EXPECT_EQ(call::SysopNotes(call),
            std::vector<std::string>{"skipped MAZE.1: it has no start for Nibblet."});
}

struct ForcedEnd {
  const char* name;
  std::int64_t advanceMs;  // in the main menu
  const char* message;
};

class ForcedEndTest : public CallFixture, public ::testing::WithParamInterface<ForcedEnd> {};

TEST_P(ForcedEndTest, MinutesUsedStillCount) {
  const ForcedEnd& end = GetParam();
  Type(" ");  // then nothing more
  bool advanced = false;
  afterWait = [&] {
    if (!advanced && Showed(kMainMenuItem)) {
      f.clock.Advance(end.advanceMs);
      advanced = true;
    }
  };

  EXPECT_EQ(RunCall(), 0);

  EXPECT_TRUE(Showed(end.message));
  const std::int16_t left = sysop::MinutesLeft(f.door);
  EXPECT_LT(left, 60);
  EXPECT_EQ(StoredPlayer().minutesLeft, left);
  EXPECT_FALSE(Exists("NIBBLET.ANS"));
}

INSTANTIATE_TEST_SUITE_P(
    Ends, ForcedEndTest,
    ::testing::Values(ForcedEnd{"Inactivity", 0, "Keyboard input time has expired!"},
                      ForcedEnd{"TimeUsedUp", 61 * 60 * 1000, "Sorry, your time has expired!"}),
    [](const auto& test) { return std::string(test.param.name); });

struct WallClockSet {
  const char* name;
  os::CivilTime to;  // set after five minutes in the main menu
  const char* logged;      // the call log's time of day at the end
};

class WallClockSetTest : public CallFixture, public ::testing::WithParamInterface<WallClockSet> {};

TEST_P(WallClockSetTest, OnlyTheMinutesReallyUsedCount) {
  const WallClockSet& set = GetParam();
  Type(" QQ");
  bool advanced = false;
  afterWait = [&] {
    if (!advanced && Showed(kMainMenuItem)) {
      f.clock.Advance(5 * 60 * 1000);
      f.clock.SetNow(set.to);
      advanced = true;
    }
  };

  EXPECT_EQ(RunCall(), 0);

  EXPECT_FALSE(Showed("Sorry, your time has expired!"));
  EXPECT_EQ(StoredPlayer().minutesLeft, 55);
  EXPECT_EQ(records::AppendCallLog(f.door, {}, {}), "");
  const std::string log = dir.Read("data/NIBBLET.LOG");
  EXPECT_EQ(log.substr(0, 16), set.logged) << log;
}

INSTANTIATE_TEST_SUITE_P(
    Jumps, WallClockSetTest,
    ::testing::Values(WallClockSet{"BackAnHour", {1996, 10, 5, 11, 5, 0}, "1996-10-05 11:05"},
                      WallClockSet{"ForwardAnHour", {1996, 10, 5, 13, 5, 0}, "1996-10-05 13:05"},
                      WallClockSet{"BackADay", {1996, 10, 4, 12, 5, 0}, "1996-10-04 12:05"}),
    [](const auto& test) { return std::string(test.param.name); });

TEST_F(CallTest, StaleBusyLockIsRemovedBeforeAnyWrite) {
  std::filesystem::create_directory("data");
  records::CreateBusyLock();
  Type(" QQ");

  EXPECT_EQ(RunCall(), 0);

  EXPECT_FALSE(Showed("Waiting to access"));
  EXPECT_EQ(std::count(f.clock.sleeps.begin(), f.clock.sleeps.end(), records::kBusyLockWaitMs), 0);
  EXPECT_FALSE(Exists("data/busy.$$$"));
}

TEST_F(CallTest, DataDirectoryThatCannotBeMadeIsFatal) {
  dir.Write("data", "not a directory");
  Type(" QQ");
  EXPECT_THROW(RunCall(), os::FatalError);
}

TEST_F(CallTest, StartUpKeepsTheStatisticsFloorsInMemoryUntilTheNextSave) {
  std::filesystem::create_directory("data");
  formats::StatsRecord stats;
  formats::DefaultStats(f.clock, stats);
  stats.minimumTen = 3;
  stats.firstRunDate.clear();
  records::SaveStats(f.door, stats);
  Type(" QQ");

  EXPECT_EQ(RunCall(), 0);

  EXPECT_EQ(call.records.stats.minimumTen, 10);
  EXPECT_EQ(call.records.stats.firstRunDate, "10/05/96");
  const formats::StatsRecord stored = StoredStats();
  EXPECT_EQ(stored.minimumTen, 3);
  EXPECT_EQ(stored.firstRunDate, "");
}

TEST_F(CallTest, RaisedSysopLevelLeavesTheMenuReachableForThisCall) {
  // A caller on the BBS at level 0, which the setting lets in. Into the
  // sysop menu, SecLevel 5 (above the caller's 0), back to the main menu,
  // into the sysop menu again, then out.
  StoreStats(25, 0);
  f.MakeRemote();
  Type(" SS5\rQSQQQ");

  EXPECT_EQ(RunCall(), 0);

  EXPECT_TRUE(script.empty());
  EXPECT_EQ(StoredStats().sysopSecLevel, 5);
  EXPECT_EQ(StoredStats().firstRunDate, "10/05/96");  // reached the file with the save
  EXPECT_TRUE(Exists("NIBBLET.ANS"));
}

TEST(SeedRandom, EachStartGivesAnotherSequence) {
  testing_support::DoorFixture first;
  testing_support::DoorFixture second;
  testing_support::DoorFixture third;
  second.clock.Advance(1);     // the same second, a millisecond later
  third.clock.Advance(60000);  // a minute later
  records::Records records;
  game::Game games[3] = {game::Game(records), game::Game(records), game::Game(records)};
  call::SeedRandom(first.door, games[0]);
  call::SeedRandom(second.door, games[1]);
  call::SeedRandom(third.door, games[2]);
  const auto a = games[0].engine();
  const auto b = games[1].engine();
  const auto c = games[2].engine();
  EXPECT_NE(a, b);
  EXPECT_NE(a, c);
  EXPECT_NE(b, c);
}

}  // namespace
}  // namespace call_test
