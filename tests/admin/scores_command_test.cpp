/*
 * Tests the scores command's text, JSON and HTML output, its --write option, and the format of the
 * call log's sysop line. Names stored in CP437 are seeded into the players, today's high and
 * November's hall of fame entry. Each format must show them in UTF-8, and HTML must also escape <,
 * > and &. The HTML must load or run nothing from outside, and --write must leave exactly the two
 * page files.
 */
#include "admin_fixture.h"
#include "records/call_log.h"
#include "records/hall_of_fame.h"
#include "records/score_pages.h"
#include "records/stats.h"
#include "version.h"

namespace admin_test {
namespace {

TEST_F(AdminTest, ScoresAsTextJsonAndHtml) {
  // CP437 in the records: é is 0x82, Ω 0xEA.
  AddPlayers(
      {{.name = "Ren\x82 <b>&", .bestScore = 1234567}, {.name = "\xEA Bob", .bestScore = 20}});
  recs.stats.todayHighName = "\xEA Bob";
  recs.stats.todayHighScore = 20;
  records::SaveStats(door, recs.stats);
  recs.hallOfFame.championNames[10] = "Ren\x82 <b>&";
  recs.hallOfFame.championScores[10] = 999;
  records::SaveHallOfFame(door, recs.hallOfFame);

  ASSERT_EQ(Run({"scores"}), 0) << err.str();
  // Rank 1 is the higher scorer, and the text output shows its score as 1,234,567.
  EXPECT_NE(out.str().find("  1  Ren\xC3\xA9 <b>&"), std::string::npos) << out.str();
  EXPECT_NE(out.str().find("1,234,567"), std::string::npos);
  EXPECT_NE(out.str().find("Today's high: \xCE\xA9 Bob, 20"), std::string::npos);

  ASSERT_EQ(Run({"scores", "--format", "json"}), 0);
  const std::string json = out.str();
  EXPECT_NE(json.find("\"format\": 1"), std::string::npos);
  EXPECT_NE(json.find("\"version\": \"" NIBBLET_VERSION "\""), std::string::npos);
  EXPECT_NE(json.find("{\"rank\": 1, \"name\": \"Ren\xC3\xA9 <b>&\", \"score\": 1234567, "
                      "\"empty\": false}"),
            std::string::npos)
      << json;
  // Unused places are filled up to rank 10 as "No-One" with score 0 and empty true.
  EXPECT_NE(json.find("{\"rank\": 10, \"name\": \"No-One\", \"score\": 0, \"empty\": true}"),
            std::string::npos);
  // Hall of fame index 10 appears under "Nov".
  EXPECT_NE(json.find("{\"month\": \"Nov\", \"name\": \"Ren\xC3\xA9 <b>&\", \"score\": 999"),
            std::string::npos);

  ASSERT_EQ(Run({"scores", "--format", "html"}), 0);
  const std::string html = out.str();
  EXPECT_NE(html.find("<meta charset=\"utf-8\">"), std::string::npos);
  EXPECT_NE(html.find("<td class=\"name\">Ren\xC3\xA9 &lt;b&gt;&amp;</td>"), std::string::npos);
  // Self-contained: nothing fetched, nothing run.
  for (const char* outside : {"<script", "src=", "href=", "@import", "url("})
    EXPECT_EQ(html.find(outside), std::string::npos) << outside;
}

TEST_F(AdminTest, ScoresWriteBothPagesWhole) {
  AddPlayers({{.name = "Ann", .bestScore = 5}});
  ASSERT_EQ(Run({"scores", "--write"}), 0) << err.str();
  EXPECT_NE(work.Read("nibblet.html").find("<td class=\"name\">Ann</td>"), std::string::npos);
  EXPECT_NE(work.Read("nibblet.json").find("\"name\": \"Ann\", \"score\": 5"), std::string::npos);
  // Nothing left beside them.
  int files = 0;
  // Counts the regular files in the work directory. Exactly two, the HTML and JSON pages, means
  // nothing else was left beside them.
  for (const auto& entry : std::filesystem::directory_iterator(work.path()))
    files += entry.is_regular_file() ? 1 : 0;
  EXPECT_EQ(files, 2);
}

TEST(SysopActionLineTest, SaysWhoDidWhat) {
  // The line holds the time from the tuple, the fixed sysop name, the action and the detail in
  // quotes. Quotes inside the detail are escaped with a backslash, and the line ends in a newline.
  EXPECT_EQ(records::SysopActionLine("reset-month", "Ann \"A\" crowned", {2026, 12, 14, 20, 1, 2}),
            "2026-12-14 20:01:02 sysop=nibblet-admin action=reset-month "
            "detail=\"Ann \\\"A\\\" crowned\"\n");
}

}  // namespace
}  // namespace admin_test
