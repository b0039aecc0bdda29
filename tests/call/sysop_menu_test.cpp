// The sysop's menu and information lines.
#include "call/sysop_menu.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "call_fixture.h"
#include "door/console_output.h"
#include "records/stats.h"
#include "sysop/supervision.h"

namespace call_test {
namespace {

class SysopMenuTest : public CallFixture {
 protected:
  SysopMenuTest() {
    std::filesystem::create_directory("data");
    records::LoadStats(f.door, call.records);
  }

  void RunMenu(std::string_view keys) {
    Type(keys);
    call::SysopMenu(f.door, call.records);
  }
};

struct Setting {
  const char* name;
  const char* keys;
  std::int16_t turnsPerDay;
  std::int32_t sysopSecLevel;
  bool bellsOn;
};

// A new statistics file's sysop level, which every answer leaves alone but
// a SecLevel one. The SecLevel rows lower it to 5 first, so that an answer
// that lands on the maximum is seen to be stored.
constexpr std::int32_t kNewFileLevel = 100000;

class SysopSettingTest : public SysopMenuTest, public ::testing::WithParamInterface<Setting> {};

TEST_P(SysopSettingTest, StoresTheAnswer) {
  const Setting& setting = GetParam();
  RunMenu(setting.keys);

  EXPECT_TRUE(script.empty());
  for (const formats::StatsRecord& stats : {call.records.stats, StoredStats()}) {
    EXPECT_EQ(stats.turnsPerDay, setting.turnsPerDay);
    EXPECT_EQ(stats.sysopSecLevel, setting.sysopSecLevel);
    EXPECT_EQ(stats.bellsOn, setting.bellsOn);
  }
}

INSTANTIATE_TEST_SUITE_P(
    Answers, SysopSettingTest,
    ::testing::Values(
        Setting{"TurnsAboveTheCap", "T999\rQ", 500, kNewFileLevel, false},
        Setting{"TurnsAtTheCap", "T500\rQ", 500, kNewFileLevel, false},
        Setting{"TurnsZero", "T0\rQ", 0, kNewFileLevel, false},
        Setting{"TurnsFieldHoldsThreeCharacters", "T1234\rQ", 123, kNewFileLevel, false},
        Setting{"TurnsEmptyKeepsTheSetting", "T\rQ", 25, kNewFileLevel, false},
        // An answer that is no whole number, or lies below 0, is refused and
        // asked again; Enter or Esc then keeps the setting.
        Setting{"TurnsNegativeRefusedThenKept", "T-5\r\rQ", 25, kNewFileLevel, false},
        Setting{"TurnsNotANumberRefusedThenKept", "Tab\r\rQ", 25, kNewFileLevel, false},
        Setting{"TurnsRefusedThenANumber", "Tabc\r4x\r40\rQ", 40, kNewFileLevel, false},
        Setting{"TurnsEscKeepsTheSetting", "T7\x1bQ", 25, kNewFileLevel, false},
        Setting{"TurnsEscAfterARefusalKeepsTheSetting", "T-1\r\x1bQ", 25, kNewFileLevel, false},
        Setting{"TurnsBlanksAroundTheNumber", "T 9 \rQ", 9, kNewFileLevel, false},
        Setting{"TurnsLowerCaseKeys", "t40\rq", 40, kNewFileLevel, false},
        Setting{"SecLevelAtTheCap", "S5\rS100000\rQ", 25, 100000, false},
        Setting{"SecLevelAboveTheCap", "S5\rS999999\rQ", 25, 100000, false},
        Setting{"SecLevelFieldHoldsSixCharacters", "S5\rS1234567\rQ", 25, 100000, false},
        Setting{"SecLevelSmall", "S42\rQ", 25, 42, false},
        Setting{"SecLevelEmptyKeepsTheSetting", "S5\rS\rQ", 25, 5, false},
        Setting{"SecLevelNegativeRefusedThenKept", "S5\rS-99999\r\rQ", 25, 5, false},
        Setting{"SecLevelTypoRefusedThenANumber", "S5\rSs90\rx\r90\rQ", 25, 90, false},
        Setting{"SecLevelEscKeepsTheSetting", "S5\rS12\x1bQ", 25, 5, false},
        Setting{"SecLevelZeroIsAllowed", "S0\rQ", 25, 0, false},
        Setting{"BellsOnce", "BQ", 25, kNewFileLevel, true},
        Setting{"BellsTwiceIsAsBefore", "BbQ", 25, kNewFileLevel, false},
        Setting{"OtherKeysIgnored", "xT7\rZQ", 7, kNewFileLevel, false}),
    [](const auto& test) { return std::string(test.param.name); });

TEST_F(SysopMenuTest, SavesTheStatisticsAfterEveryKey) {
  // At every wait a saved file is counted and taken away; the next save
  // writes it again.
  int saves = 0;
  f.clock.beforeWait = [&] {
    Snapshot();
    if (std::filesystem::remove(dir.path() / "data/Stats.Dat")) ++saves;
  };
  std::filesystem::remove(dir.path() / "data/Stats.Dat");
  RunMenu("B?BQ");
  // B, ? and B are seen at the next key wait; Q's save is the file left at
  // the end.
  EXPECT_EQ(saves, 3);
  EXPECT_TRUE(Exists("data/Stats.Dat"));
  EXPECT_TRUE(Showed("Bells On"));
  EXPECT_TRUE(Showed("Bells Off"));
  EXPECT_TRUE(Showed("Menu"));
}

TEST_F(SysopMenuTest, AsksBelowThePanelWithTheCurrentValue) {
  call.records.stats.turnsPerDay = 31;
  call.records.stats.sysopSecLevel = 12345;
  // The rows as they stand while the new SecLevel is being typed.
  std::string currentRow;
  std::string questionRow;
  std::uint8_t questionColour = 0;
  std::uint8_t answerColour = 0;
  afterWait = [&] {
    if (f.RowTrimmed(20).ends_with("Current Seclevel is 12345") && questionRow.empty()) {
      currentRow = f.RowTrimmed(20);
      questionRow = f.RowTrimmed(21);
      questionColour = f.Attr(21, 21);
      answerColour = f.door.output.textAttribute;
    }
  };
  RunMenu("T\rS\rQ");

  EXPECT_TRUE(Showed("Current Turns amount is 31"));
  EXPECT_TRUE(Showed("Enter new Turns amount, max. is 500 :"));
  // Centred on row 20; the question from column 21 of the next row.
  const std::string current = "Current Seclevel is 12345";
  EXPECT_EQ(currentRow, std::string(40 - current.size() / 2, ' ') + current);
  EXPECT_EQ(questionRow, std::string(20, ' ') + "Enter new SecLevel, max. is 100,000 :");
  EXPECT_EQ(questionColour, 0x03);  // cyan on black
  EXPECT_EQ(answerColour, 0x0B);    // the answer in light cyan
}

TEST_F(SysopMenuTest, ARefusedAnswerSaysWhatIsAllowedAndAsksAgain) {
  // The rows as they stand at the first wait after the refusal.
  std::string refusal;
  std::string askedAgain;
  afterWait = [&] {
    if (refusal.empty() && f.RowTrimmed(22).find("whole number") != std::string::npos) {
      refusal = f.RowTrimmed(22);
      askedAgain = f.RowTrimmed(21);
    }
  };
  RunMenu("Tx\r12\rQ");
  EXPECT_EQ(call.records.stats.turnsPerDay, 12);
  EXPECT_NE(refusal.find("from 0 to 500"), std::string::npos) << refusal;
  // The question again, on a row cleared of the typo.
  EXPECT_EQ(askedAgain, std::string(20, ' ') + "Enter new Turns amount, max. is 500 :");
}

TEST_F(SysopMenuTest, SystemInfoOnTheLocalScreenOnly) {
  auto& line = f.MakeRemote();
  f.door.session.comPort = 2;
  f.door.session.lockedRate = 38400;
  StorePlayer(0, 25, 60);

  call::ShowSystemInfo(f.door, call.records);
  sysop::Flush(f.door);

  EXPECT_EQ(f.RowTrimmed(1), "Comport                   : 2");
  EXPECT_EQ(f.RowTrimmed(2), "Locked Port Rate          : 38400");
  EXPECT_EQ(f.RowTrimmed(3), "Total Players in DataBase : 1");
  EXPECT_EQ(f.Attr(1, 1), 0x07);
  const std::string sent = line.AllSent();
  EXPECT_EQ(sent.find("Comport"), std::string::npos);
  EXPECT_EQ(sent.find("Total Players"), std::string::npos);
  EXPECT_EQ(sent.find("38400"), std::string::npos);
}

}  // namespace
}  // namespace call_test
