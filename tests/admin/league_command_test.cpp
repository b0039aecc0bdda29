// nibblet-admin's league commands: the configuration they write, the
// password that never passes through the command line, and the table with
// this board's own players beside a member's.
#include <gtest/gtest.h>

#include <filesystem>
#include <sstream>

#include "admin/admin_fixture.h"
#include "league/league_file.h"

namespace {

namespace fs = std::filesystem;

// Adds a way to run a command with text on standard input.
class LeagueCommandTest : public admin_test::AdminTest {
 protected:
  int RunWithInput(std::vector<std::string> args, const std::string& input) {
    // "." is put first as the door directory. out and err are cleared so that each find sees only
    // this run.
    args.insert(args.begin(), ".");
    out.str("");
    err.str("");
    // The input reaches the command only through this stream, which is how the password is given
    // here.
    std::istringstream in(input);
    return admin::RunAdmin(args, clock, in, out, err);
  }
};

TEST_F(LeagueCommandTest, ThePasswordComesFromStandardInputAndIsNeverShown) {
  // A password given as a set value is refused with exit 2, before any configuration file is
  // written.
  EXPECT_EQ(Run({"league", "set", "password", "sesame"}), 2);
  EXPECT_NE(err.str().find("never given on the command line"), std::string::npos) << err.str();
  EXPECT_FALSE(fs::exists("league.cfg"));
  ASSERT_EQ(RunWithInput({"league", "password"}, "sesame\n"), 0) << err.str();
  ASSERT_EQ(Run({"league", "config"}), 0) << err.str();
  EXPECT_NE(out.str().find("password  set"), std::string::npos) << out.str();
  // The password shows only as "set". It must appear neither in the config output nor in the call
  // log.
  EXPECT_EQ(out.str().find("sesame"), std::string::npos);
  EXPECT_EQ(CallLog().find("sesame"), std::string::npos);
  // Masking with perms::all keeps only the permission bits, which must be exactly owner read and
  // write.
  EXPECT_EQ(fs::status("league.cfg").permissions() & fs::perms::all,
            fs::perms::owner_read | fs::perms::owner_write);
  // Only the first line of the file is taken, so this file gives "password = from-a-file".
  work.Write("key.txt", "from-a-file\nsecond line\n");
  ASSERT_EQ(Run({"league", "password", "--password-file", "key.txt"}), 0) << err.str();
  EXPECT_NE(work.Read("league.cfg").find("password = from-a-file\n"), std::string::npos);
}

TEST_F(LeagueCommandTest, RefusesAWrongValueAndWritesNothing) {
  ASSERT_EQ(Run({"league", "set", "address", "21:1/100"}), 0) << err.str();
  const std::string before = work.Read("league.cfg");
  // One bad address refuses the whole members value, and the file stays byte for byte as it was.
  EXPECT_EQ(Run({"league", "set", "members", "21:1/101 bogus"}), 2);
  EXPECT_NE(err.str().find("'bogus'"), std::string::npos) << err.str();
  EXPECT_EQ(work.Read("league.cfg"), before);
  EXPECT_EQ(Run({"league", "send"}), 1);  // no name, no outbound yet
  EXPECT_NE(err.str().find("no name"), std::string::npos) << err.str();
}

TEST_F(LeagueCommandTest, ShowsThisBoardsPlayersBesideAMembers) {
  AddPlayers({{"Ann Tester", 1200}, {"Bob Bricks", 300}});
  // Each key is set by a separate run.
  for (const auto& [key, value] : std::vector<std::pair<std::string, std::string>>{
           {"name", "Dragon Cup"},
           {"board", "Here"},
           {"address", "21:1/100"},
           {"members", "21:1/101"},
           {"outbound", "file-echo " + (work.path() / "hatch").string()},
           {"inbound", (work.path() / "in").string()}})
    ASSERT_EQ(Run({"league", "set", key, value}), 0) << err.str();
  fs::create_directories(work.path() / "hatch");
  fs::create_directories(work.path() / "in");
  league::LeagueFile cellar;
  cellar.league = "Dragon Cup";
  cellar.board = "Cellar";
  cellar.address = {21, 1, 101, 0};
  cellar.year = 2026;
  cellar.month = 12;
  cellar.sent = "2026-12-14T19:00:00";
  cellar.scores = {{"Dee Deep", 5000}, {"Ann Tester", 700}};
  // The member's file is named from its address by LeagueFileName and put in the inbound
  // directory.
  work.Write("in/" + league::LeagueFileName(cellar.address), league::LeagueFileText(cellar, ""));
  ASSERT_EQ(Run({"league", "receive"}), 0) << err.str();
  // The message counts the files taken and those set aside.
  EXPECT_NE(out.str().find("Took 1 file, set 0 aside."), std::string::npos) << out.str();
  ASSERT_EQ(Run({"league", "send"}), 0) << err.str();
  // The file echo's directory has this board's file to hatch.
  EXPECT_TRUE(fs::exists(work.path() / "hatch" / league::LeagueFileName({21, 1, 100, 0})));
  ASSERT_EQ(Run({"league", "show"}), 0) << err.str();
  const std::string table = out.str();
  const auto dee = table.find("Dee Deep");
  // Ann appears twice, once per board. The padded name followed by the board name tells the two
  // rows apart.
  const auto annHere = table.find("Ann Tester                      Here");
  const auto annCellar = table.find("Ann Tester                      Cellar");
  const auto bob = table.find("Bob Bricks");
  ASSERT_NE(dee, std::string::npos) << table;
  ASSERT_NE(annHere, std::string::npos) << table;
  ASSERT_NE(annCellar, std::string::npos) << table;
  ASSERT_NE(bob, std::string::npos) << table;
  // Rows run by score across both boards: 5000, 1200, 700, 300.
  EXPECT_LT(dee, annHere);
  EXPECT_LT(annHere, annCellar);
  EXPECT_LT(annCellar, bob);
  ASSERT_EQ(Run({"scores", "--format", "json"}), 0);
  EXPECT_NE(out.str().find("\"board\": \"Cellar\""), std::string::npos) << out.str();
  // The JSON scores carry the member's board, and LEAGUE.ANS is present.
  EXPECT_TRUE(fs::exists("LEAGUE.ANS"));
}

}  // namespace
