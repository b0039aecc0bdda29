// Sending and receiving: the binkd-style outbound's names, the files a
// board takes and those it sets aside, the merge of the boards' tables and
// the month's champion.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "league/league_config.h"
#include "league/league_file.h"
#include "league/league_mail.h"
#include "league/league_table.h"
#include "records/records.h"
#include "support/fakes.h"
#include "support/temp_dir.h"

namespace {

namespace fs = std::filesystem;

league::LeagueFile Board(league::FtnAddress address, std::string board, int month,
                         std::string sent, std::vector<league::LeagueEntry> scores) {
  league::LeagueFile file;
  file.league = "Dragon Cup";
  file.board = std::move(board);
  file.address = address;
  file.year = 2026;
  file.month = month;
  file.sent = std::move(sent);
  file.scores = std::move(scores);
  return file;
}

constexpr league::FtnAddress kHere{21, 1, 100, 0};
constexpr league::FtnAddress kCellar{21, 1, 101, 0};
constexpr league::FtnAddress kAttic{21, 1, 102, 0};
constexpr league::FtnAddress kStranger{21, 1, 199, 0};

TEST(FlowFilePath, FollowsTheBinkleyStyleOutbound) {
  struct Case {
    league::FtnAddress to;
    league::Flavour flavour;
    const char* path;
  };
  const Case cases[] = {
      {{21, 1, 101, 0}, league::Flavour::kNormal, "/ob/00010065.flo"},
      {{21, 1, 101, 0}, league::Flavour::kCrash, "/ob/00010065.clo"},
      {{21, 5020, 1042, 0}, league::Flavour::kNormal, "/ob/139c0412.flo"},
      {{2, 5020, 1042, 0}, league::Flavour::kNormal, "/ob.002/139c0412.flo"},
      {{4095, 1, 1, 0}, league::Flavour::kNormal, "/ob.fff/00010001.flo"},
      {{21, 1, 101, 7}, league::Flavour::kNormal, "/ob/00010065.pnt/00000007.flo"},
      {{1, 1, 101, 7}, league::Flavour::kCrash, "/ob.001/00010065.pnt/00000007.clo"},
  };
  for (const Case& c : cases)
    EXPECT_EQ(league::FlowFilePath("/ob/", 21, c.to, c.flavour), c.path)
        << league::AddressText(c.to);
}

TEST(MergeLeague, TakesTheNewestFileOfEachBoardForTheMonth) {
  const std::vector<league::LeagueFile> files = {
      Board(kCellar, "Cellar", 12, "2026-12-10T10:00:00", {{"Ann", 500}, {"Bob", 300}}),
      Board(kCellar, "Cellar", 12, "2026-12-11T10:00:00", {{"Ann", 700}, {"Cy", 100}}),
      Board(kAttic, "Attic", 12, "2026-12-05T10:00:00", {{"Ann", 600}, {"Dee", 800}}),
      Board(kAttic, "Attic", 11, "2026-11-30T10:00:00", {{"Old", 9999}}),
  };
  const auto rows = league::MergeLeague(files, 2026, 12);
  ASSERT_EQ(rows.size(), 4u);
  // The older file of the cellar (Bob) and November's file (Old) are not in it;
  // Ann stands once for each board she plays on.
  EXPECT_EQ(rows[0].name, "Dee");
  EXPECT_EQ(rows[0].board, "Attic");
  EXPECT_EQ(rows[1].name, "Ann");
  EXPECT_EQ(rows[1].board, "Cellar");
  EXPECT_EQ(rows[1].score, 700);
  EXPECT_EQ(rows[2].name, "Ann");
  EXPECT_EQ(rows[2].board, "Attic");
  EXPECT_EQ(rows[3].name, "Cy");
  EXPECT_EQ(league::BoardsOf(files, 2026, 12), (std::vector<std::string>{"Attic", "Cellar"}));
}

TEST(MergeLeague, KeepsTheBestRowsOnly) {
  std::vector<league::LeagueEntry> many;
  for (int i = 0; i < 10; ++i) many.push_back({"P" + std::to_string(i), 100 + i});
  const std::vector<league::LeagueFile> files = {
      Board(kCellar, "Cellar", 12, "2026-12-10T10:00:00", many),
      Board(kAttic, "Attic", 12, "2026-12-10T10:00:00", many),
  };
  const auto rows = league::MergeLeague(files, 2026, 12);
  ASSERT_EQ(rows.size(), league::kLeagueTableRows);
  EXPECT_EQ(rows.front().score, 109);
  EXPECT_EQ(rows.back().score, 104);
}

class LeagueMailTest : public ::testing::Test {
 protected:
  LeagueMailTest() {
    fs::create_directories("data");
    fs::create_directories(work.path() / "inbound");
    fs::create_directories(work.path() / "outbound");
    config.name = "Dragon Cup";
    config.board = "Here";
    config.address = kHere;
    config.members = {kCellar, kAttic};
    config.outboundStyle = league::OutboundStyle::kBinkdOutbound;
    config.outboundDirectory = (work.path() / "outbound").string();
    config.inboundDirectory = (work.path() / "inbound").string();
    clock.SetNow({2026, 12, 14, 23, 0, 0});
  }

  void Arrive(const std::string& name, const std::string& bytes) {
    std::ofstream(work.path() / "inbound" / name, std::ios::binary) << bytes;
  }
  void Arrive(const league::LeagueFile& file, const std::string& password = "") {
    Arrive(league::LeagueFileName(file.address), league::LeagueFileText(file, password));
  }
  bool SetAside(const std::string& name) const {
    return fs::exists(work.path() / "inbound" / "bad" / name);
  }
  std::string Log() const { return work.Read("data/NIBBLET.LOG"); }

  testing_support::TempWorkDir work;
  testing_support::DoorFixture fixture;
  door::Door& door = fixture.door;
  testing_support::FakeClock& clock = fixture.clock;
  records::Records recs;
  league::LeagueConfig config;
};

TEST_F(LeagueMailTest, TakesAMembersFileAndSetsTheOthersAsideWithTheirReason) {
  config.password = "sesame";
  const auto good = Board(kCellar, "Cellar", 12, "2026-12-14T22:00:00", {{"Ann", 500}});
  Arrive(good, "sesame");
  const auto stranger = Board(kStranger, "Stranger", 12, "2026-12-14T22:00:00", {{"Zed", 1}});
  Arrive(stranger, "sesame");
  const auto lastMonth = Board(kAttic, "Attic", 11, "2026-11-30T22:00:00", {{"Old", 1}});
  Arrive(lastMonth, "sesame");
  Arrive("NOTOURS.LGF", "anything");  // no league file's name: left alone
  ASSERT_TRUE(fs::exists(work.path() / "inbound" / "NOTOURS.LGF"));
  const league::MailReport report = league::ReceiveLeague(door, config);
  EXPECT_TRUE(report.problems.empty()) << report.problems.front();
  EXPECT_EQ(report.accepted, 1);
  EXPECT_EQ(report.rejected, 2);
  EXPECT_TRUE(fs::exists(work.path() / "data" / "league" / league::LeagueFileName(kCellar)));
  EXPECT_FALSE(fs::exists(work.path() / "inbound" / league::LeagueFileName(kCellar)));
  EXPECT_TRUE(SetAside(league::LeagueFileName(kStranger)));
  EXPECT_TRUE(SetAside(league::LeagueFileName(kAttic)));
  EXPECT_TRUE(fs::exists(work.path() / "inbound" / "NOTOURS.LGF"));
  const std::string log = Log();
  EXPECT_NE(log.find("league=received file=" + league::LeagueFileName(kCellar)), std::string::npos);
  EXPECT_NE(log.find("no member of the league"), std::string::npos) << log;
  EXPECT_NE(log.find("for 2026-11, not this month"), std::string::npos) << log;
  const auto kept = league::StoredLeagueFiles();
  ASSERT_EQ(kept.size(), 1u);
  EXPECT_EQ(kept[0].board, "Cellar");
}

struct RefusalCase {
  const char* why;
  league::LeagueFile file;
  std::string arrivedAs;  // "" for the board's own name
  std::string password;
  const char* reason;
};

TEST_F(LeagueMailTest, RefusesWhatTheLeagueMustNotTake) {
  config.password = "sesame";
  const std::vector<league::LeagueFile> kept = {
      Board(kCellar, "Cellar", 12, "2026-12-14T20:00:00", {{"Ann", 5}})};
  auto otherLeague = Board(kCellar, "Cellar", 12, "2026-12-14T22:00:00", {});
  otherLeague.league = "Other Cup";
  const RefusalCase cases[] = {
      {"unknown member", Board(kStranger, "S", 12, "2026-12-14T22:00:00", {}), "", "sesame",
       "no member"},
      {"another board's name", Board(kCellar, "Cellar", 12, "2026-12-14T22:00:00", {}),
       league::LeagueFileName(kAttic), "sesame", "is not the one of 21:1/101"},
      {"another month", Board(kCellar, "Cellar", 11, "2026-12-14T22:00:00", {}), "", "sesame",
       "not this month"},
      {"bad signature", Board(kCellar, "Cellar", 12, "2026-12-14T22:00:00", {}), "", "open",
       "signature"},
      {"not signed", Board(kCellar, "Cellar", 12, "2026-12-14T22:00:00", {}), "", "", "not signed"},
      {"older than kept", Board(kCellar, "Cellar", 12, "2026-12-14T19:00:00", {}), "", "sesame",
       "not newer"},
      {"as old as kept", Board(kCellar, "Cellar", 12, "2026-12-14T20:00:00", {}), "", "sesame",
       "not newer"},
      {"our own address", Board(kHere, "Here", 12, "2026-12-14T22:00:00", {}), "", "sesame",
       "own address"},
      {"another league", otherLeague, "", "sesame", "Other Cup"},
  };
  for (const RefusalCase& c : cases) {
    const std::string name =
        c.arrivedAs.empty() ? league::LeagueFileName(c.file.address) : c.arrivedAs;
    const auto read = league::ReadLeagueFile(league::LeagueFileText(c.file, c.password));
    const std::string refusal = league::RefusalOf(read, name, config, kept, 2026, 12);
    EXPECT_NE(refusal.find(c.reason), std::string::npos) << c.why << ": '" << refusal << "'";
  }
  const auto newer = Board(kCellar, "Cellar", 12, "2026-12-14T21:00:00", {});
  EXPECT_EQ(league::RefusalOf(league::ReadLeagueFile(league::LeagueFileText(newer, "sesame")),
                              league::LeagueFileName(kCellar), config, kept, 2026, 12),
            "");
}

TEST_F(LeagueMailTest, SendsOneFlowLinePerMemberAndNeverTwice) {
  for (int send = 0; send < 2; ++send) {
    const league::MailReport report = league::SendLeague(door, recs, config);
    ASSERT_TRUE(report.problems.empty()) << report.problems.front();
  }
  const fs::path kept = fs::absolute(work.path() / "data" / "league" / league::LeagueFileName(kHere));
  ASSERT_TRUE(fs::exists(kept));
  for (const char* flow : {"00010065.flo", "00010066.flo"})
    EXPECT_EQ(work.Read("outbound/" + std::string(flow)), kept.string() + "\n") << flow;
  EXPECT_FALSE(fs::exists(work.path() / "outbound" / "00010065.bsy"));
  const auto read = league::ReadLeagueFile(work.Read("data/league/" + league::LeagueFileName(kHere)));
  ASSERT_TRUE(read.file) << read.problem;
  EXPECT_EQ(read.file->board, "Here");
  EXPECT_EQ(read.file->month, 12);
}

TEST_F(LeagueMailTest, LeavesTheFileForTheNextSendWhileTheMailerIsBusy) {
  std::ofstream(work.path() / "outbound" / "00010065.bsy") << "";
  const league::MailReport report = league::SendLeague(door, recs, config);
  ASSERT_EQ(report.problems.size(), 1u);
  EXPECT_NE(report.problems[0].find("busy"), std::string::npos);
  EXPECT_FALSE(fs::exists(work.path() / "outbound" / "00010065.flo"));
  EXPECT_TRUE(fs::exists(work.path() / "outbound" / "00010066.flo"));
  // It waited on the clock, not by spinning.
  EXPECT_FALSE(clock.sleeps.empty());
}

TEST_F(LeagueMailTest, AHubPassesTheOtherBoardsFilesOn) {
  config.relay = true;
  Arrive(Board(kCellar, "Cellar", 12, "2026-12-14T22:00:00", {{"Ann", 5}}));
  ASSERT_EQ(league::ReceiveLeague(door, config).accepted, 1);
  ASSERT_TRUE(league::SendLeague(door, recs, config).problems.empty());
  const std::string cellarFile =
      fs::absolute(work.path() / "data" / "league" / league::LeagueFileName(kCellar)).string();
  const std::string ownFile =
      fs::absolute(work.path() / "data" / "league" / league::LeagueFileName(kHere)).string();
  EXPECT_EQ(work.Read("outbound/00010066.flo"), ownFile + "\n" + cellarFile + "\n");
  EXPECT_EQ(work.Read("outbound/00010065.flo"), ownFile + "\n");
}

TEST_F(LeagueMailTest, KeepsTheMonthsChampionWhenANewMonthBegins) {
  Arrive(Board(kCellar, "Cellar", 12, "2026-12-31T22:00:00", {{"Ann", 500}}));
  Arrive(Board(kAttic, "Attic", 12, "2026-12-31T21:00:00", {{"Dee", 800}}));
  ASSERT_EQ(league::ReceiveLeague(door, config).accepted, 2);
  clock.SetNow({2027, 1, 1, 0, 5, 0});
  league::KeepChampions(2027, 1);
  const auto champions = league::ReadChampions();
  ASSERT_EQ(champions.size(), 1u);
  EXPECT_EQ(champions[0].month, "2026-12");
  EXPECT_EQ(champions[0].name, "Dee");
  EXPECT_EQ(champions[0].board, "Attic");
  EXPECT_EQ(champions[0].score, 800);
  EXPECT_TRUE(league::StoredLeagueFiles().empty());
  // Once noted, a month stays as noted.
  league::KeepChampions(2027, 2);
  EXPECT_EQ(league::ReadChampions().size(), 1u);
}

TEST_F(LeagueMailTest, ConfigurationComesBackAsWrittenAndOnlyForItsOwner) {
  config.password = "sesame";
  config.hub = kAttic;
  config.flavour = league::Flavour::kCrash;
  ASSERT_EQ(league::WriteLeagueConfig(config), 0);
  EXPECT_EQ(fs::status(work.path() / "league.cfg").permissions() & fs::perms::all,
            fs::perms::owner_read | fs::perms::owner_write);
  const league::LeagueConfigRead read = league::ReadLeagueConfig();
  ASSERT_TRUE(read.config) << read.problem;
  EXPECT_EQ(read.config->name, "Dragon Cup");
  EXPECT_EQ(read.config->members, config.members);
  EXPECT_EQ(read.config->hub, config.hub);
  EXPECT_EQ(read.config->flavour, league::Flavour::kCrash);
  EXPECT_EQ(read.config->outboundDirectory, config.outboundDirectory);
  EXPECT_EQ(read.config->password, "sesame");
  const std::string shown = league::LeagueConfigShown(*read.config);
  EXPECT_EQ(shown.find("sesame"), std::string::npos);
  EXPECT_NE(shown.find("password  set"), std::string::npos) << shown;
}

TEST(LeagueConfig, RefusesWrongValues) {
  struct Case {
    const char* key;
    const char* value;
  };
  const Case cases[] = {
      {"address", "1:2"},         {"members", "1:2/3 nonsense"}, {"outbound", "binkd-outbound"},
      {"outbound", "uucp /x"},    {"outbound", "file-echo rel"}, {"flavour", "hlo"},
      {"inbound", "relative"},    {"relay", "maybe"},            {"name", "  "},
      {"colour", "blue"},
  };
  for (const Case& c : cases) {
    league::LeagueConfig config;
    EXPECT_FALSE(league::SetLeagueKey(config, c.key, c.value).empty()) << c.key << " " << c.value;
  }
}

}  // namespace
