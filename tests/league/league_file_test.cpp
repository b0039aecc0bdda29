// The league file: a table of good and bad files, the round trip with its
// signature, the names, and the FTN addresses.
#include <gtest/gtest.h>

#include <string>

#include "league/league_file.h"

namespace {

const std::string kHead =
    "NIBBLET-LEAGUE 1\n"
    "league Dragon Cup\n"
    "board The Quiet Cellar\n"
    "address 21:1/100\n"
    "month 2026-12\n"
    "sent 2026-12-14T23:05:12\n";

struct BadCase {
  const char* why;
  std::string bytes;
  const char* problem;  // a piece of the reason given
};

TEST(LeagueFile, ReadsAGoodFile) {
  const auto read = league::ReadLeagueFile(kHead + "score Ann Tester\t12340\nscore Bob\t10\n");
  ASSERT_TRUE(read.file) << read.problem;
  const league::LeagueFile& file = *read.file;
  EXPECT_EQ(file.league, "Dragon Cup");
  EXPECT_EQ(file.board, "The Quiet Cellar");
  EXPECT_EQ(file.address, (league::FtnAddress{21, 1, 100, 0}));
  EXPECT_EQ(file.year, 2026);
  EXPECT_EQ(file.month, 12);
  EXPECT_EQ(file.sent, "2026-12-14T23:05:12");
  ASSERT_EQ(file.scores.size(), 2u);
  EXPECT_EQ(file.scores[0].name, "Ann Tester");
  EXPECT_EQ(file.scores[0].score, 12340);
  EXPECT_EQ(file.scores[1].name, "Bob");
  EXPECT_TRUE(file.hmac.empty());
}

TEST(LeagueFile, CleansNamesAsADropFilesAre) {
  const auto read = league::ReadLeagueFile(
      kHead + "score   \x1b[2JEve\x07  \t5\nscore " + std::string(40, 'X') + "\t6\n");
  ASSERT_TRUE(read.file) << read.problem;
  EXPECT_EQ(read.file->scores[0].name, "[2JEve");
  EXPECT_EQ(read.file->scores[1].name, std::string(30, 'X'));
}

TEST(LeagueFile, RefusesBadFiles) {
  const std::string scores10 = [] {
    std::string s;
    for (int i = 0; i < 11; ++i) s += "score P" + std::to_string(i) + "\t1\n";
    return s;
  }();
  const BadCase cases[] = {
      {"empty", "", "line end"},
      {"no line end at the end", kHead.substr(0, kHead.size() - 1), "line end"},
      {"another magic", "NIBBLET-LEAGUE 2\n" + kHead.substr(17), "format 1"},
      {"too large", kHead + std::string(4100, 'x') + "\n", "larger than 4096"},
      {"long line", kHead + "score " + std::string(300, 'a') + "\t1\n", "longer than 200"},
      {"unknown key", kHead + "path /etc/passwd\n", "unknown key"},
      {"key twice", kHead + "board Another\n", "twice"},
      {"no board", "NIBBLET-LEAGUE 1\nleague L\naddress 1:2/3\nmonth 2026-12\nsent 2026-12-14T23:05:12\n",
       "no board line"},
      {"no value", kHead + "score\n", "no key and value"},
      {"empty name", kHead + "score \x01\x02\t1\n", "empty name"},
      {"empty board", "NIBBLET-LEAGUE 1\nleague L\nboard  \naddress 1:2/3\nmonth 2026-12\n"
                      "sent 2026-12-14T23:05:12\n", "empty name"},
      {"no tab", kHead + "score Ann 12\n", "no tab"},
      {"negative score", kHead + "score Ann\t-12\n", "not a score"},
      {"score too large", kHead + "score Ann\t9000000000000001\n", "not a score"},
      {"score with blank", kHead + "score Ann\t 12\n", "not a score"},
      {"eleven scores", kHead + scores10, "more than ten"},
      {"month 13", "NIBBLET-LEAGUE 1\nleague L\nboard B\naddress 1:2/3\nmonth 2026-13\n"
                   "sent 2026-12-14T23:05:12\n", "not a month"},
      {"hour 24", "NIBBLET-LEAGUE 1\nleague L\nboard B\naddress 1:2/3\nmonth 2026-12\n"
                  "sent 2026-12-14T24:05:12\n", "not a time"},
      {"address with domain", "NIBBLET-LEAGUE 1\nleague L\nboard B\naddress 1:2/3@fidonet\n"
                              "month 2026-12\nsent 2026-12-14T23:05:12\n", "not an address"},
      {"zone 0", "NIBBLET-LEAGUE 1\nleague L\nboard B\naddress 0:2/3\nmonth 2026-12\n"
                 "sent 2026-12-14T23:05:12\n", "not an address"},
      {"carriage return", "NIBBLET-LEAGUE 1\r\n" + kHead.substr(17), "format 1"},
      {"short hmac", kHead + "hmac abc\n", "64 hex"},
      {"upper-case hmac", kHead + "hmac " + std::string(64, 'A') + "\n", "64 hex"},
      {"line after the hmac", kHead + "hmac " + std::string(64, 'a') + "\nscore A\t1\n",
       "after the hmac"},
  };
  for (const BadCase& c : cases) {
    const auto read = league::ReadLeagueFile(c.bytes);
    EXPECT_FALSE(read.file) << c.why;
    EXPECT_NE(read.problem.find(c.problem), std::string::npos) << c.why << ": " << read.problem;
  }
}

TEST(LeagueFile, ComesBackAsWrittenAndSignedByThePassword) {
  league::LeagueFile file;
  file.league = "Dragon Cup";
  file.board = "The Quiet Cellar";
  file.address = {2, 5020, 1042, 7};
  file.year = 2026;
  file.month = 1;
  file.sent = "2026-01-31T23:59:59";
  file.scores = {{"Ann", 500}, {"Bob", 40}};
  const std::string text = league::LeagueFileText(file, "sesame");
  const auto read = league::ReadLeagueFile(text);
  ASSERT_TRUE(read.file) << read.problem;
  EXPECT_EQ(read.file->address, file.address);
  EXPECT_EQ(read.file->month, 1);
  EXPECT_EQ(read.file->scores.size(), 2u);
  EXPECT_TRUE(league::SignatureHolds(*read.file, "sesame"));
  EXPECT_FALSE(league::SignatureHolds(*read.file, "sesamE"));
  // One score changed after signing: the signature no longer holds.
  std::string forged = text;
  forged.replace(forged.find("500"), 3, "900");
  const auto forgedRead = league::ReadLeagueFile(forged);
  ASSERT_TRUE(forgedRead.file);
  EXPECT_FALSE(league::SignatureHolds(*forgedRead.file, "sesame"));
  // Without a password there is no hmac line, and nothing to hold.
  const auto unsigned_ = league::ReadLeagueFile(league::LeagueFileText(file, ""));
  ASSERT_TRUE(unsigned_.file);
  EXPECT_TRUE(unsigned_.file->hmac.empty());
  EXPECT_FALSE(league::SignatureHolds(*unsigned_.file, "sesame"));
}

TEST(FtnAddress, ParsesFourDAddressesOnly) {
  struct Case {
    const char* text;
    bool good;
    league::FtnAddress address;
  };
  const Case cases[] = {
      {"1:234/5", true, {1, 234, 5, 0}},
      {"21:1/100.0", true, {21, 1, 100, 0}},
      {"2:5020/1042.7", true, {2, 5020, 1042, 7}},
      {"32767:32767/32767.32767", true, {32767, 32767, 32767, 32767}},
      {"1:234", false, {}},
      {"234/5", false, {}},
      {"1:234/5.", false, {}},
      {"1:234/5@fidonet", false, {}},
      {"1:-2/5", false, {}},
      {"1:32768/5", false, {}},
      {" 1:234/5", false, {}},
      {"1/2:3", false, {}},
  };
  for (const Case& c : cases) {
    const auto parsed = league::ParseFtnAddress(c.text);
    EXPECT_EQ(parsed.has_value(), c.good) << c.text;
    if (parsed && c.good) {
      EXPECT_EQ(*parsed, c.address) << c.text;
    }
  }
  EXPECT_EQ(league::AddressText({1, 234, 5, 0}), "1:234/5");
  EXPECT_EQ(league::AddressText({1, 234, 5, 3}), "1:234/5.3");
}

TEST(LeagueFileName, IsEightThreeAndTheSameForOneBoardOnly) {
  const std::string a = league::LeagueFileName({21, 1, 100, 0});
  EXPECT_EQ(a, league::LeagueFileName({21, 1, 100, 0}));
  EXPECT_NE(a, league::LeagueFileName({21, 1, 101, 0}));
  EXPECT_NE(a, league::LeagueFileName({21, 1, 100, 1}));
  EXPECT_NE(a, league::LeagueFileName({1, 1, 100, 0}));
  EXPECT_EQ(a.size(), 12u);
  EXPECT_EQ(a.substr(0, 2), "NL");
  EXPECT_EQ(a.substr(8), ".LGF");
  EXPECT_TRUE(league::IsLeagueFileName(a));
  EXPECT_TRUE(league::IsLeagueFileName("nl00a0zz.lgf"));
  EXPECT_FALSE(league::IsLeagueFileName("NL00A0Z.LGF"));
  EXPECT_FALSE(league::IsLeagueFileName("NL00A0ZZ.TIC"));
  EXPECT_FALSE(league::IsLeagueFileName("NL00A/ZZ.LGF"));
  EXPECT_FALSE(league::IsLeagueFileName("XX00A0ZZ.LGF"));
}

}  // namespace
