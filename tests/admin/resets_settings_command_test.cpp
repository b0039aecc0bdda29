/*
 * Tests the reset commands for month, today and hall of fame, settings set and show, refusal of
 * bad arguments, damaged or missing data files, help text, and the setting checker called
 * directly. Tests seed state through recs and the records Save functions, run one command, then
 * read back with HallOnDisk, StatsOnDisk, HighScoresOnDisk and Data. Refused runs are checked to
 * leave the data file bytes unchanged, log nothing and leave no lock. The last suite injects a
 * file fault into a month reset and checks that the next reset run finishes the work, crowning the
 * same champion once.
 */
#include <filesystem>

#include "admin_fixture.h"
#include "formats/sysop_settings.h"
#include "records/hall_of_fame.h"
#include "records/player_db.h"
#include "records/stats.h"
#include "support/file_faults.h"

namespace admin_test {
namespace {

using Names = std::vector<std::string>;

// crownedMonth is a zero-based month index, and -1 means nobody is crowned. champion and score are
// the expected hall-of-fame entry at that index.
struct MonthCase {
  const char* title;
  std::vector<std::string> args;
  std::string storedMonth;  // the month the hall of fame names before
  std::vector<PlayerSeed> players;
  int crownedMonth;  // -1: nobody
  std::string champion;
  double score;
};

class ResetMonthTest : public AdminTest, public ::testing::WithParamInterface<MonthCase> {};

TEST_P(ResetMonthTest, CrownsTheMonthsBestAndStartsTheMonthAgain) {
  const MonthCase& c = GetParam();
  AddPlayers(c.players);
  // January gets its own champion before the run, so the test can check that months other than the
  // crowned one are cleared to "No-one" while January keeps its entry.
  recs.hallOfFame.currentMonth = c.storedMonth;
  recs.hallOfFame.championNames[0] = "January's Own";
  recs.hallOfFame.championScores[0] = 77;
  records::SaveHallOfFame(door, recs.hallOfFame);

  ASSERT_EQ(Run(c.args), 0) << err.str();

  const formats::HallOfFameRecord hall = HallOnDisk();
  // Whatever month was stored beforehand, the reset leaves currentMonth as "Dec".
  EXPECT_EQ(hall.currentMonth, "Dec");
  for (int m = 0; m < 12; ++m) {
    if (m == c.crownedMonth) {
      EXPECT_EQ(hall.championNames[m], c.champion);
      EXPECT_EQ(hall.championScores[m], c.score);
    } else if (m == 0) {
      EXPECT_EQ(hall.championNames[m], "January's Own");
    } else {
      // The hall of fame spells an empty entry "No-one", while the high-score table further down
      // uses "No-One".
      EXPECT_EQ(hall.championNames[m], "No-one") << m;
    }
  }
  // The players are gone, as after the door's own roll-over.
  EXPECT_FALSE(DataExists("NIBBLET.DAT"));
  EXPECT_FALSE(DataExists("monthend.$$$"));
  for (const std::string& name : HighScoresOnDisk().names) EXPECT_EQ(name, "No-One");
  EXPECT_NE(CallLog().find("action=reset-month"), std::string::npos);
  EXPECT_FALSE(LockPresent());
  // The next call starts the new month without a roll-over of its own.
  door.session.callerName = "Newcomer";
  records::FindOrCreatePlayer(door, recs);
  EXPECT_EQ(recs.player.recordNo, 0);
}

const std::vector<PlayerSeed> kTwo = {{.name = "Ann", .bestScore = 700},
                                      {.name = "Bob", .bestScore = 900}};

// Bob's 900 beats Ann's 700 and is crowned at index 11. When the stored month is Nov, the crown
// goes to index 10 and Dec stays empty. With --no-crown, or with no players at all, nobody is
// crowned.
INSTANTIATE_TEST_SUITE_P(
    Cases, ResetMonthTest,
    ::testing::Values(
        MonthCase{"within_the_month", {"reset", "month"}, "Dec", kTwo, 11, "Bob", 900},
        MonthCase{"no_crown", {"reset", "month", "--no-crown"}, "Dec", kTwo, -1, "", 0},
        // The door has not rolled November over yet.
        MonthCase{"month_not_rolled", {"reset", "month"}, "Nov", kTwo, 10, "Bob", 900},
        MonthCase{"empty_month", {"reset", "month"}, "Dec", {}, -1, "", 0}),
    [](const auto& testInfo) { return std::string(testInfo.param.title); });

TEST_F(AdminTest, ResetTodaySetsTheHighBackToNoOne) {
  recs.stats.todayHighName = "Ann";
  recs.stats.todayHighScore = 1500;
  // turnsPerDay is set so that the reset can be shown to leave other statistics alone.
  recs.stats.turnsPerDay = 7;
  records::SaveStats(door, recs.stats);
  ASSERT_EQ(Run({"reset", "today"}), 0) << err.str();
  EXPECT_EQ(StatsOnDisk().todayHighName, "No-One");
  EXPECT_EQ(StatsOnDisk().todayHighScore, 0);
  EXPECT_EQ(StatsOnDisk().turnsPerDay, 7);
  // The message reports the high being cleared, with 1500 printed as 1,500.
  EXPECT_NE(out.str().find("'Ann' with 1,500"), std::string::npos) << out.str();
  EXPECT_NE(CallLog().find("action=reset-today"), std::string::npos);
}

struct HallCase {
  const char* title;
  std::vector<std::string> args;
  int exitCode;
  std::vector<int> emptied;  // months (from 0) back to No-one
};

class ResetHallTest : public AdminTest, public ::testing::WithParamInterface<HallCase> {};

TEST_P(ResetHallTest, EmptiesTheMonthsAsked) {
  // Each month gets a distinct name and score (100 + m), so a wrong month cleared or kept shows
  // up.
  for (int m = 0; m < 12; ++m) {
    recs.hallOfFame.championNames[m] = "Champ " + std::to_string(m);
    recs.hallOfFame.championScores[m] = 100 + m;
  }
  records::SaveHallOfFame(door, recs.hallOfFame);
  const HallCase& c = GetParam();
  EXPECT_EQ(Run(c.args), c.exitCode) << err.str();
  const formats::HallOfFameRecord hall = HallOnDisk();
  for (int m = 0; m < 12; ++m) {
    const bool emptied = std::find(c.emptied.begin(), c.emptied.end(), m) != c.emptied.end();
    EXPECT_EQ(hall.championNames[m], emptied ? "No-one" : "Champ " + std::to_string(m)) << m;
    EXPECT_EQ(hall.championScores[m], emptied ? 0 : 100 + m) << m;
  }
  EXPECT_EQ(hall.currentMonth, "Dec");
}

// --month accepts a three-letter name ("mar" gives index 2) or a one-based number ("12" gives
// index 11). 13, or a missing value, is exit 2 and clears nothing.
INSTANTIATE_TEST_SUITE_P(
    Months, ResetHallTest,
    ::testing::Values(
        HallCase{"all", {"reset", "hall-of-fame"}, 0, {0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11}},
        HallCase{"by_name", {"reset", "hall-of-fame", "--month", "mar"}, 0, {2}},
        HallCase{"by_number", {"reset", "hall-of-fame", "--month", "12"}, 0, {11}},
        HallCase{"no_month", {"reset", "hall-of-fame", "--month", "13"}, 2, {}},
        HallCase{"no_value", {"reset", "hall-of-fame", "--month"}, 2, {}}),
    [](const auto& testInfo) { return std::string(testInfo.param.title); });

// turns, secLevel, bells and extraLife are the expected on-disk values after the run. Where a case
// sets another setting or is refused, they are the untouched values 25, 100000, off and 1000.
struct SetCase {
  const char* title;
  std::string name;
  std::string value;
  int exitCode;
  std::int32_t turns;
  std::int32_t secLevel;
  bool bells;
  double extraLife;
  std::string message;
};

class SettingsSetTest : public AdminTest, public ::testing::WithParamInterface<SetCase> {};

TEST_P(SettingsSetTest, TakesOnlyValuesInTheRange) {
  const SetCase& c = GetParam();
  const std::string before = Data("Stats.Dat");
  EXPECT_EQ(Run({"settings", "set", c.name, c.value}), c.exitCode) << err.str();
  const formats::StatsRecord stats = StatsOnDisk();
  EXPECT_EQ(stats.turnsPerDay, c.turns);
  EXPECT_EQ(stats.sysopSecLevel, c.secLevel);
  EXPECT_EQ(stats.bellsOn, c.bells);
  EXPECT_EQ(stats.extraLifePoints, c.extraLife);
  if (c.exitCode != 0) {
    EXPECT_EQ(Data("Stats.Dat"), before);
    EXPECT_NE(err.str().find(c.message), std::string::npos) << err.str();
    // A refused setting writes nothing to the call log.
    EXPECT_EQ(CallLog(), "");
  } else {
    EXPECT_NE(CallLog().find("action=set"), std::string::npos);
  }
}

// Setting names ignore case ("TURNS") and values are trimmed (" 0 "). The bounds 0 and 500 are
// inclusive, so 501 and -1 are refused. "abc" is not a number, and 99999999999 is refused as out
// of range rather than with the 0 to 500 message. extra-life rejects 0 because its least value is
// 1.
INSTANTIATE_TEST_SUITE_P(
    Values, SettingsSetTest,
    ::testing::Values(
        SetCase{"turns", "turns", "30", 0, 30, 100000, false, 1000, ""},
        SetCase{"turns_zero", "TURNS", " 0 ", 0, 0, 100000, false, 1000, ""},
        SetCase{"turns_most", "turns", "500", 0, 500, 100000, false, 1000, ""},
        SetCase{"turns_above", "turns", "501", 2, 25, 100000, false, 1000,
                "turns must be 0 to 500"},
        SetCase{"turns_below", "turns", "-1", 2, 25, 100000, false, 1000, "0 to 500"},
        SetCase{"turns_no_number", "turns", "abc", 2, 25, 100000, false, 1000, "no whole number"},
        SetCase{"turns_huge", "turns", "99999999999", 2, 25, 100000, false, 1000, "out of range"},
        SetCase{"seclevel", "seclevel", "90", 0, 25, 90, false, 1000, ""},
        SetCase{"seclevel_above", "seclevel", "100001", 2, 25, 100000, false, 1000,
                "seclevel must be 0 to 100,000"},
        SetCase{"bells_on", "bells", "on", 0, 25, 100000, true, 1000, ""},
        SetCase{"bells_word", "bells", "maybe", 2, 25, 100000, false, 1000, "on or off"},
        SetCase{"extra_life", "extra-life", "5000", 0, 25, 100000, false, 5000, ""},
        SetCase{"extra_life_zero", "extra-life", "0", 2, 25, 100000, false, 1000,
                "1 to 10,000,000"},
        SetCase{"unknown", "colour", "3", 2, 25, 100000, false, 1000, "no setting is named"}),
    [](const auto& testInfo) { return std::string(testInfo.param.title); });

TEST_F(AdminTest, SettingsShowGivesEveryValueWithItsRange) {
  ASSERT_EQ(Run({"settings", "show"}), 0) << err.str();
  // Each text line pads the name and value, then gives the range in parentheses.
  EXPECT_NE(out.str().find("turns               25   (0 to 500;"), std::string::npos) << out.str();
  EXPECT_NE(out.str().find("bells              off   (on or off;"), std::string::npos);
  ASSERT_EQ(Run({"settings", "show", "--json"}), 0);
  // Each JSON setting carries its value together with its least and most.
  EXPECT_NE(out.str().find("\"extra-life\": {\"value\": 1000, \"least\": 1, \"most\": 10000000"),
            std::string::npos)
      << out.str();
}

struct BadCase {
  const char* title;
  std::vector<std::string> args;  // after the door directory
  int exitCode;
  std::string message;
};

class BadInputTest : public AdminTest, public ::testing::WithParamInterface<BadCase> {};

TEST_P(BadInputTest, IsRefusedWithAMessageAndNothingChanged) {
  // One player, so that NIBBLET.DAT exists for the unchanged-bytes check.
  AddPlayers({{.name = "Ann", .bestScore = 10}});
  const std::string players = Data("NIBBLET.DAT");
  const BadCase& c = GetParam();
  EXPECT_EQ(Run(c.args), c.exitCode);
  EXPECT_NE(err.str().find(c.message), std::string::npos) << err.str();
  EXPECT_EQ(Data("NIBBLET.DAT"), players);
  EXPECT_FALSE(LockPresent());
}

// Usage errors are exit 2, and an unknown player is exit 1. two_commands_in_one gives delete a
// second argument where it takes one.
INSTANTIATE_TEST_SUITE_P(
    Inputs, BadInputTest,
    ::testing::Values(
        BadCase{"no_command", {}, 2, "give the door directory and a command"},
        BadCase{"unknown_command", {"players", "eat"}, 2, "no command 'players eat'"},
        BadCase{"two_commands", {"players", "list", "delete"}, 2, "takes no arguments"},
        BadCase{
            "two_commands_in_one", {"players", "delete", "Ann", "scores"}, 2, "takes 1 argument"},
        BadCase{"unknown_option", {"players", "list", "--colour"}, 2, "takes no option '--colour'"},
        BadCase{"option_twice", {"players", "list", "--json", "--json"}, 2, "given twice"},
        BadCase{"unknown_sort", {"players", "list", "--sort", "age"}, 2, "--sort takes"},
        BadCase{"unknown_name", {"players", "show", "Nobody"}, 1, "no player is named 'Nobody'"},
        BadCase{"unknown_format", {"scores", "--format", "pdf"}, 2, "--format takes"}),
    [](const auto& testInfo) { return std::string(testInfo.param.title); });

TEST_F(AdminTest, ADirectoryWithoutDataIsNoDoorDirectory) {
  std::filesystem::create_directory("empty");
  // A directory without the door's data is refused with exit 1.
  EXPECT_EQ(admin::RunAdmin({"empty", "players", "list"}, clock, out, err), 1);
  EXPECT_NE(err.str().find("no door directory"), std::string::npos) << err.str();
  // Moving to the parent directory makes "nothere" a path that does not exist, which gets its own
  // message.
  std::filesystem::current_path("..");
  EXPECT_EQ(admin::RunAdmin({"nothere", "players", "list"}, clock, out, err), 1);
  EXPECT_NE(err.str().find("'nothere' is no directory"), std::string::npos) << err.str();
}

TEST_F(AdminTest, AMissingOrShortFileIsToldAndLeftAlone) {
  // No players this month: an empty list, and nobody to delete.
  ASSERT_EQ(Run({"players", "list"}), 0);
  EXPECT_EQ(Run({"players", "delete", "Ann"}), 1);
  EXPECT_NE(err.str().find("no player is named 'Ann'"), std::string::npos) << err.str();
  // A piece of a record at the end would be lost by a rewrite.
  AddPlayers({{.name = "Ann"}, {.name = "Bob"}});
  // 20 extra bytes make the file length no longer a multiple of 164. The delete is refused, and
  // the file keeps even the partial tail.
  work.Write("data/NIBBLET.DAT", Data("NIBBLET.DAT") + std::string(20, 'x'));
  const std::string damaged = Data("NIBBLET.DAT");
  EXPECT_EQ(Run({"players", "delete", "Ann"}), 1);
  EXPECT_NE(err.str().find("not a whole number of 164-byte records"), std::string::npos)
      << err.str();
  EXPECT_EQ(Data("NIBBLET.DAT"), damaged);
  // A statistics file cut short is damaged, not a reason for defaults.
  work.Write("data/Stats.Dat", Data("Stats.Dat").substr(0, 700));
  EXPECT_EQ(Run({"settings", "set", "turns", "3"}), 1);
  EXPECT_EQ(Data("Stats.Dat").size(), 700u);
  std::filesystem::remove("data/Stats.Dat");
  // A missing Stats.Dat fails show and is not created by it.
  EXPECT_EQ(Run({"settings", "show"}), 1);
  EXPECT_NE(err.str().find("Stats.Dat' is missing"), std::string::npos) << err.str();
  EXPECT_FALSE(DataExists("Stats.Dat"));
}

TEST_F(AdminTest, HelpForEachCommand) {
  for (const char* words : {"players list", "players show", "players rename", "players delete",
                            "players purge", "reset month", "reset today", "reset hall-of-fame",
                            "settings show", "settings set", "scores"}) {
    std::vector<std::string> args;
    std::string w = words;
    // Splits on spaces, so "reset hall-of-fame" becomes {"reset", "hall-of-fame"}, and --help
    // follows. No door directory is given, and help still exits 0.
    for (std::size_t at; (at = w.find(' ')) != std::string::npos; w.erase(0, at + 1))
      args.push_back(w.substr(0, at));
    args.push_back(w);
    args.push_back("--help");
    EXPECT_EQ(admin::RunAdmin(args, clock, out, err), 0);
    EXPECT_NE(out.str().find(std::string("usage: nibblet-admin DOOR-DIR ") + words),
              std::string::npos)
        << words;
    // out is cleared after each command so that the next find sees only that command's usage line.
    out.str("");
  }
}

// The checker is called directly, without running a command. "s90" and "$10" are not numbers, so a
// leading non-digit is not skipped, and an empty value is not read as zero.
TEST(SysopSettingsTest, OneCheckGivesEachVerdict) {
  const formats::SettingRule& turns = *formats::FindSetting("turns");
  EXPECT_EQ(formats::CheckSettingValue(turns, "12").verdict, formats::SettingVerdict::kAccepted);
  EXPECT_EQ(formats::CheckSettingValue(turns, "501").verdict, formats::SettingVerdict::kAboveMost);
  EXPECT_EQ(formats::CheckSettingValue(turns, "-5").verdict, formats::SettingVerdict::kBelowLeast);
  EXPECT_EQ(formats::CheckSettingValue(turns, "s90").verdict, formats::SettingVerdict::kNotANumber);
  EXPECT_EQ(formats::CheckSettingValue(turns, "$10").verdict, formats::SettingVerdict::kNotANumber);
  EXPECT_EQ(formats::CheckSettingValue(turns, "").verdict, formats::SettingVerdict::kNotANumber);
}

}  // namespace
}  // namespace admin_test

namespace admin_test {
namespace {

struct CutCase {
  const char* title;
  // The file operation to fail, with its error, for one case of the interrupted reset.
  testing_support::FaultPlan fault;
};

class ResetMonthCutShortTest : public AdminTest, public ::testing::WithParamInterface<CutCase> {};

// A reset stopped at one of its file steps is finished by the next one, with
// the same champion crowned once.
TEST_P(ResetMonthCutShortTest, IsFinishedByTheNextRunWithTheSameChampion) {
  AddPlayers({{.name = "Ann", .bestScore = 700}, {.name = "Bob", .bestScore = 900}});
  {
    // Faults apply only inside this block, so the first reset fails with exit 1 and a runtime
    // error, and the second runs without faults.
    const testing_support::ScopedFileFaults faults(GetParam().fault);
    EXPECT_EQ(Run({"reset", "month"}), 1);
    EXPECT_NE(err.str().find("Runtime error"), std::string::npos) << err.str();
  }
  ASSERT_EQ(Run({"reset", "month"}), 0) << err.str();
  const formats::HallOfFameRecord hall = HallOnDisk();
  // The second run crowns Bob with 900 at index 11, and the players and monthend.$$$ are gone,
  // just as after an uninterrupted reset.
  EXPECT_EQ(hall.championNames[11], "Bob");
  EXPECT_EQ(hall.championScores[11], 900);
  EXPECT_FALSE(DataExists("NIBBLET.DAT"));
  EXPECT_FALSE(DataExists("monthend.$$$"));
}

// One case fails the delete of NIBBLET.DAT and the other fails the rename of HallFame.Dat, both
// with EIO.
INSTANTIATE_TEST_SUITE_P(
    Steps, ResetMonthCutShortTest,
    ::testing::Values(
        CutCase{"deleting_the_players",
                testing_support::FaultPlan{.error = EIO, .steps = {os::FileStep::kDelete}}.On(
                    "NIBBLET.DAT")},
        CutCase{"naming_the_month",
                testing_support::FaultPlan{.error = EIO, .steps = {os::FileStep::kRename}}.On(
                    "HallFame.Dat")}),
    [](const auto& testInfo) { return std::string(testInfo.param.title); });

}  // namespace
}  // namespace admin_test
