/*
 * Tests the players commands of nibblet-admin: listing in several orders and as JSON, show,
 * delete, rename and purge, and refusal while a node holds a caller's lock. Most tests seed the
 * four kMonth players with AddPlayers, run one command through the fixture's Run, then check the
 * exit code, the names left in NIBBLET.DAT, the error text and the rebuilt high-score table. After
 * a change, ExpectEveryPlayerFindable checks that each remaining record stores its own zero-based
 * position as recordNo. It also checks that the door finds every name at that position without
 * appending a new record. NodePlaying holds a caller's lock for its lifetime, as a playing node
 * would.
 */
#include <filesystem>
#include <optional>

#include "admin_fixture.h"
#include "records/high_scores.h"
#include "records/player_db.h"

namespace admin_test {
namespace {

using Names = std::vector<std::string>;

// Ann and Carl share 1230 so that tie order can be checked. The last-played dates are spread so
// that purge cutoffs fall between players. Ann alone has games today.
const std::vector<PlayerSeed> kMonth = {
    {.name = "Ann Tester", .bestScore = 1230, .lastPlayed = "12/14/26", .gamesToday = 2},
    {.name = "Test Caller", .bestScore = 50, .lastPlayed = "10/01/26"},
    {.name = "Bea", .bestScore = 900, .lastPlayed = "12/01/26"},
    {.name = "Carl", .bestScore = 1230, .lastPlayed = "11/30/26"},
};

// The names in the order a listing printed them.
Names ListedNames(const std::string& listing, const Names& known) {
  // Pairs the first position at which each known name occurs with that name. A name that is not
  // present is dropped. A name contained inside a longer one would be matched at the longer one's
  // position.
  std::vector<std::pair<std::size_t, std::string>> found;
  for (const std::string& name : known)
    if (const auto at = listing.find(name); at != std::string::npos) found.push_back({at, name});
  // Pairs compare by position first, so the names come out in printed order.
  std::sort(found.begin(), found.end());
  Names names;
  for (const auto& [at, name] : found) names.push_back(name);
  return names;
}

// title names the test instance, args is the whole command after the door directory, and order is
// the expected sequence of names.
struct ListCase {
  const char* title;
  std::vector<std::string> args;
  Names order;
};

class PlayersListTest : public AdminTest, public ::testing::WithParamInterface<ListCase> {};

TEST_P(PlayersListTest, ListsThePlayersInTheOrderAsked) {
  AddPlayers(kMonth);
  ASSERT_EQ(Run(GetParam().args), 0) << err.str();
  EXPECT_EQ(ListedNames(out.str(), {"Ann Tester", "Test Caller", "Bea", "Carl"}), GetParam().order);
}

// With --sort score, Ann and Carl both have 1230 and Ann is earlier in the file, so Ann comes
// first. With --sort last, the most recently played comes first, which puts Test Caller last. The
// name case adds --json to show that sorting applies to JSON output as well.
INSTANTIATE_TEST_SUITE_P(Orders, PlayersListTest,
                         ::testing::Values(ListCase{"file",
                                                    {"players", "list"},
                                                    {"Ann Tester", "Test Caller", "Bea", "Carl"}},
                                           // Equal scores keep the order of the file.
                                           ListCase{"score",
                                                    {"players", "list", "--sort", "score"},
                                                    {"Ann Tester", "Carl", "Bea", "Test Caller"}},
                                           ListCase{"last",
                                                    {"players", "list", "--sort", "last"},
                                                    {"Ann Tester", "Bea", "Carl", "Test Caller"}},
                                           ListCase{"name",
                                                    {"players", "list", "--sort", "name", "--json"},
                                                    {"Ann Tester", "Bea", "Carl", "Test Caller"}}),
                         [](const auto& testInfo) { return std::string(testInfo.param.title); });

TEST_F(AdminTest, ListShowsEachPlayersFieldsAsJson) {
  AddPlayers(kMonth);
  ASSERT_EQ(Run({"players", "list", "--json"}), 0);
  // record is one-based and lastPlayedDate is lastPlayed rewritten as year-month-day.
  // gamesAllowed, todayScore and minutesLeft are values that kMonth does not set.
  EXPECT_NE(out.str().find("{\"record\": 1, \"name\": \"Ann Tester\", \"gamesToday\": 2, "
                           "\"gamesAllowed\": 25, \"bestScore\": 1230, \"todayScore\": 1230, "
                           "\"minutesLeft\": 60, \"lastPlayed\": \"12/14/26\", "
                           "\"lastPlayedDate\": \"2026-12-14\"}"),
            std::string::npos)
      << out.str();
  // The name is matched regardless of case, and the output shows the one-based record number
  // beside the stored zero-based recordNo.
  ASSERT_EQ(Run({"players", "show", "test caller"}), 0);
  EXPECT_NE(out.str().find("Record:         2 (recordNo 1)"), std::string::npos) << out.str();
  EXPECT_NE(out.str().find("Last played:    10/01/26"), std::string::npos);
}

// Every record findable by the door afterwards, at its own recordNo.
void ExpectEveryPlayerFindable(AdminTest& test, door::Door& door, records::Records& recs,
                               const Names& expected) {
  EXPECT_EQ(test.NamesOnDiskPublic(), expected);
  // Each record holds its own position, where the door's save writes it.
  for (std::size_t i = 0; i < expected.size(); ++i) {
    formats::PlayerRecord stored;
    // ReadPlayer takes a one-based record number, so record i+1 must hold recordNo i.
    formats::ReadPlayer(static_cast<std::int32_t>(i + 1), stored);
    EXPECT_EQ(stored.recordNo, static_cast<std::int16_t>(i)) << expected[i];
  }
  for (std::size_t i = 0; i < expected.size(); ++i) {
    // The door looks up each name in turn. The lookup must land on that name's position and leave
    // playerCount unchanged; a higher count means the name was not found and a new record was
    // added.
    door.session.callerName = expected[i];
    records::FindOrCreatePlayer(door, recs);
    EXPECT_EQ(recs.player.recordNo, static_cast<std::int16_t>(i)) << expected[i];
    EXPECT_EQ(recs.playerCount, static_cast<std::int32_t>(expected.size()))
        << expected[i] << " was signed on again";
  }
}

struct DeleteCase {
  const char* title;
  std::string name;
  int exitCode;
  Names left;
  Names topTen;  // the high-score table read back, up to the first empty entry
};

class PlayersDeleteTest : public AdminTest, public ::testing::WithParamInterface<DeleteCase> {};

TEST_P(PlayersDeleteTest, LeavesEveryOtherRecordFindableAndTheTableRebuilt) {
  AddPlayers(kMonth);
  const DeleteCase& c = GetParam();
  // The raw file bytes, so that a refused delete can be shown to have changed nothing.
  const std::string before = Data("NIBBLET.DAT");
  EXPECT_EQ(Run({"players", "delete", c.name}), c.exitCode) << err.str();
  if (c.exitCode != 0) {
    EXPECT_EQ(Data("NIBBLET.DAT"), before);
    EXPECT_NE(err.str().find("no player is named"), std::string::npos) << err.str();
    return;
  }
  Names table;
  const formats::HighScoreTable onDisk = HighScoresOnDisk();
  // Empty places in the high-score table are filled with "No-One" and are left out of the
  // comparison.
  for (const std::string& name : onDisk.names)
    if (name != "No-One") table.push_back(name);
  EXPECT_EQ(table, c.topTen);
  EXPECT_NE(CallLog().find("sysop=nibblet-admin action=delete-player"), std::string::npos);
  // A successful delete must leave no lock file behind.
  EXPECT_FALSE(LockPresent());
  ExpectEveryPlayerFindable(*this, door, recs, c.left);
}

// When the middle or the last record is deleted, the others keep their file order. The first case
// also shows that the name is matched regardless of case. In the rebuilt table Carl comes ahead of
// Ann at an equal 1230, unlike the score listing. An unknown name gives exit 1.
INSTANTIATE_TEST_SUITE_P(Names, PlayersDeleteTest,
                         ::testing::Values(DeleteCase{"middle",
                                                      "Test Caller",
                                                      0,
                                                      {"Ann Tester", "Bea", "Carl"},
                                                      {"Carl", "Ann Tester", "Bea"}},
                                           DeleteCase{"first_any_case",
                                                      "ann tester",
                                                      0,
                                                      {"Test Caller", "Bea", "Carl"},
                                                      {"Carl", "Bea", "Test Caller"}},
                                           DeleteCase{"last",
                                                      "Carl",
                                                      0,
                                                      {"Ann Tester", "Test Caller", "Bea"},
                                                      {"Ann Tester", "Bea", "Test Caller"}},
                                           DeleteCase{"unknown", "Nobody", 1, {}, {}}),
                         [](const auto& testInfo) { return std::string(testInfo.param.title); });

struct RenameCase {
  const char* title;
  std::string from;
  std::string to;
  int exitCode;
  Names after;
  std::string message;
};

class PlayersRenameTest : public AdminTest, public ::testing::WithParamInterface<RenameCase> {};

TEST_P(PlayersRenameTest, RenamesOnlyToAFreeName) {
  AddPlayers(kMonth);
  const RenameCase& c = GetParam();
  EXPECT_EQ(Run({"players", "rename", c.from, c.to}), c.exitCode) << err.str();
  EXPECT_EQ(NamesOnDiskPublic(), c.after);
  if (!c.message.empty()) {
    EXPECT_NE(err.str().find(c.message), std::string::npos) << err.str();
  }
  if (c.exitCode == 0) {
    // The table follows the new name.
    const formats::HighScoreTable table = HighScoresOnDisk();
    // Each name left must appear somewhere in the rebuilt table, so a renamed player's entry
    // carries the new name.
    for (const std::string& name : c.after)
      EXPECT_NE(std::find(table.names.begin(), table.names.end(), name), table.names.end()) << name;
    ExpectEveryPlayerFindable(*this, door, recs, c.after);
  }
}

// The four names in file order, which is the expected result whenever a command changes nothing.
const Names kNames = {"Ann Tester", "Test Caller", "Bea", "Carl"};

// Exit 1 is for a name that is unknown or already taken, and exit 2 for an unusable new name.
// Renaming to another case of one's own name is allowed. The taken check ignores case and quotes
// the existing spelling. The cp437 case gives the new name in UTF-8 and expects its CP437 bytes on
// disk. 31 characters is one over the limit of 30. "no-one" is refused as the name of an empty
// place.
INSTANTIATE_TEST_SUITE_P(
    Names, PlayersRenameTest,
    ::testing::Values(
        RenameCase{
            "free_name", "ann tester", "Ann T", 0, {"Ann T", "Test Caller", "Bea", "Carl"}, ""},
        RenameCase{"case_of_own_name",
                   "Ann Tester",
                   "ANN TESTER",
                   0,
                   {"ANN TESTER", "Test Caller", "Bea", "Carl"},
                   ""},
        // CP437 letters are kept as the door keeps them.
        RenameCase{"cp437",
                   "Bea",
                   "B\xC3\xA9"
                   "a \xCE\xA9",
                   0,
                   {"Ann Tester", "Test Caller",
                    "B\x82"
                    "a \xEA",
                    "Carl"},
                   ""},
        RenameCase{"taken", "Bea", "carl", 1, kNames, "already named 'Carl'"},
        RenameCase{"unknown", "Nobody", "Somebody", 1, kNames, "no player is named"},
        RenameCase{"too_long", "Bea", std::string(31, 'x'), 2, kNames, "at most 30"},
        RenameCase{"empty_place", "Bea", "no-one", 2, kNames, "empty place"},
        RenameCase{"not_cp437", "Bea", "\xE2\x82\xAC", 2, kNames, "code page 437"}),
    [](const auto& testInfo) { return std::string(testInfo.param.title); });

struct PurgeCase {
  const char* title;
  std::vector<std::string> args;
  int exitCode;
  Names after;
  Names told;
};

class PlayersPurgeTest : public AdminTest, public ::testing::WithParamInterface<PurgeCase> {};

TEST_P(PlayersPurgeTest, RemovesThePlayersNotSeenForTheDays) {
  AddPlayers(kMonth);
  const PurgeCase& c = GetParam();
  std::vector<std::string> args = {"players", "purge"};
  // The case's options follow "players purge".
  args.insert(args.end(), c.args.begin(), c.args.end());
  EXPECT_EQ(Run(args), c.exitCode) << err.str();
  EXPECT_EQ(NamesOnDiskPublic(), c.after);
  // The output names the players purged, or the ones a dry run would purge.
  EXPECT_EQ(ListedNames(out.str(), kNames), c.told) << out.str();
  // Findability is only checked when records were actually removed.
  if (c.exitCode == 0 && c.after != kNames) ExpectEveryPlayerFindable(*this, door, recs, c.after);
}

// Bea at 13 days is kept by --days 14, while Carl at 14 days is removed, so a player goes once the
// days since the last play reach the given number. --days 75 removes nobody, since the oldest is
// 74 days. A missing, zero or non-numeric --days value is exit 2.
INSTANTIATE_TEST_SUITE_P(
    Days, PlayersPurgeTest,
    ::testing::Values(
        // Today is 12/14/26: Bea played 13 days ago, Carl 14, Test Caller 74.
        PurgeCase{"fourteen", {"--days", "14"}, 0, {"Ann Tester", "Bea"}, {"Test Caller", "Carl"}},
        PurgeCase{"thirteen", {"--days", "13"}, 0, {"Ann Tester"}, {"Test Caller", "Bea", "Carl"}},
        PurgeCase{"none_that_old", {"--days", "75"}, 0, kNames, {}},
        PurgeCase{"dry_run", {"--days", "14", "--dry-run"}, 0, kNames, {"Test Caller", "Carl"}},
        PurgeCase{"no_days", {}, 2, kNames, {}},
        PurgeCase{"zero_days", {"--days", "0"}, 2, kNames, {}},
        PurgeCase{"days_no_number", {"--days", "ten"}, 2, kNames, {}}),
    [](const auto& testInfo) { return std::string(testInfo.param.title); });

TEST_F(AdminTest, APlayerWithNoDateYetIsNeverPurged) {
  // "Never" is not a date, so New stays even at --days 1, while Old is removed.
  AddPlayers({{.name = "New", .lastPlayed = "Never"}, {.name = "Old", .lastPlayed = "01/01/20"}});
  ASSERT_EQ(Run({"players", "purge", "--days", "1"}), 0) << err.str();
  EXPECT_EQ(NamesOnDiskPublic(), Names{"New"});
}

// A node playing a caller holds that caller's lock for the whole call.
class NodePlaying {
 public:
  // The lock is taken in the constructor and released when the object is destroyed.
  explicit NodePlaying(const std::string& name) : lock_(records::LockCaller(name)) {}
  bool Held() const { return lock_.has_value(); }

 private:
  // Empty when LockCaller gave no lock, which Held reports as false.
  std::optional<os::FileLock> lock_;
};

struct PlayingCase {
  const char* title;
  std::vector<std::string> args;
  std::string playing;  // the player a node is playing
  int exitCode;
};

class WhileANodePlaysTest : public AdminTest, public ::testing::WithParamInterface<PlayingCase> {};

TEST_P(WhileANodePlaysTest, TouchesNoRecordThatANodeIsPlaying) {
  AddPlayers(kMonth);
  const PlayingCase& c = GetParam();
  const std::string before = Data("NIBBLET.DAT");
  // The lock is held across Run until the end of the test.
  const NodePlaying node(c.playing);
  ASSERT_TRUE(node.Held());
  EXPECT_EQ(Run(c.args), c.exitCode) << err.str();
  // A refusal leaves the file bytes as they were and names the player being played. It also leaves
  // none of the command's own locks.
  if (c.exitCode != 0) {
    EXPECT_EQ(Data("NIBBLET.DAT"), before);
    EXPECT_NE(err.str().find(" playing "), std::string::npos) << err.str();
    EXPECT_FALSE(LockPresent());
  } else {
    EXPECT_NE(Data("NIBBLET.DAT"), before);
  }
}

// Deleting Bea moves every later record up one place, so a node playing Carl blocks the delete,
// while Ann's record stays where it is. A lock taken as lowercase "bea" still blocks Bea. Purge is
// refused because Carl is one of the players it would remove at 14 days. reset month is refused
// while any caller is playing, even one with no record.
INSTANTIATE_TEST_SUITE_P(
    Commands, WhileANodePlaysTest,
    ::testing::Values(
        PlayingCase{"delete_the_player", {"players", "delete", "Bea"}, "bea", 1},
        // Carl's record would move up.
        PlayingCase{"delete_one_before", {"players", "delete", "Bea"}, "Carl", 1},
        // Ann's record stays where it is.
        PlayingCase{"delete_one_after", {"players", "delete", "Bea"}, "Ann Tester", 0},
        PlayingCase{"rename_the_player", {"players", "rename", "Bea", "Bee"}, "Bea", 1},
        PlayingCase{"rename_another", {"players", "rename", "Bea", "Bee"}, "Carl", 0},
        PlayingCase{"purge", {"players", "purge", "--days", "14"}, "Carl", 1},
        // A caller not in the database yet: the month is not reset under them.
        PlayingCase{"reset_month", {"reset", "month"}, "Newcomer", 1}),
    [](const auto& testInfo) { return std::string(testInfo.param.title); });

}  // namespace
}  // namespace admin_test
