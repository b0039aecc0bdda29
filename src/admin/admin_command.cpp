#include "admin/admin_command.h"

#include <algorithm>
#include <array>
#include <cstdio>
#include <cstring>
#include <istream>
#include <sstream>
#include <filesystem>
#include <map>
#include <optional>
#include <string_view>
#include <system_error>

#include "admin/admin_failure.h"
#include "admin/player_admin.h"
#include "admin/reset_actions.h"
#include "console/cp437.h"
#include "console/local_console.h"
#include "formats/data_files.h"
#include "formats/sysop_settings.h"
#include "os/file_lock.h"
#include "os/files.h"
#include "os/program_end.h"
#include "league/league_config.h"
#include "league/league_exchange.h"
#include "league/league_mail.h"
#include "league/league_screen.h"
#include "league/league_table.h"
#include "records/busy_lock.h"
#include "records/call_log.h"
#include "records/player_db.h"
#include "records/records.h"
#include "records/score_pages.h"
#include "records/stats.h"
#include "text/date_text.h"
#include "text/string_text.h"
#include "text/text_rules.h"
#include "version.h"

namespace admin {
namespace {

using formats::PlayerRecord;

// What one command found on its command line.
struct Parsed {
  std::map<std::string, std::string, std::less<>> options;  // flags hold ""
  std::vector<std::string> positionals;
  bool Has(std::string_view name) const { return options.find(name) != options.end(); }
  std::string Value(std::string_view name) const {
    const auto it = options.find(name);
    return it == options.end() ? std::string() : it->second;
  }
};

struct Context {
  door::Door& door;
  records::Records& records;
  std::istream& in;
  std::ostream& out;
  std::ostream& err;
};

using Runner = int (*)(Context&, const Parsed&);

// One row of the command table: its words, its help and what it takes.
struct CommandEntry {
  std::string_view words;     // "players list"
  std::string_view synopsis;  // what follows DOOR-DIR
  std::string_view help;
  std::array<std::string_view, 3> flags;   // options without a value
  std::array<std::string_view, 3> valued;  // options with a value
  std::size_t positionals;
  Runner run;
};

std::string Utf8(std::string_view cp437) {
  return console::Utf8FromCp437(cp437);
}

std::string Quoted(std::string_view cp437) {
  return "'" + Utf8(cp437) + "'";
}

// The sysop types UTF-8; the records hold CP437.
std::string NameTyped(std::string_view utf8) {
  return console::Cp437(utf8);
}

void Log(Context& context, std::string_view action, std::string_view detail) {
  const std::string problem = records::AppendSysopAction(context.door, action, detail);
  if (!problem.empty()) context.err << "nibblet-admin: warning: " << problem << '\n';
}

std::optional<std::string> IsoDate(std::string_view dateText) {
  if (!DayOfDateText(dateText)) return std::nullopt;
  const int year = (dateText[6] - '0') * 10 + (dateText[7] - '0');
  return std::to_string(year >= 80 ? 1900 + year : 2000 + year) + "-" +
         std::string(dateText.substr(0, 2)) + "-" + std::string(dateText.substr(3, 2));
}

std::string PlayerJson(const PlayerRecord& p, std::size_t position) {
  const auto iso = IsoDate(p.lastPlayed);
  return "{\"record\": " + std::to_string(position) +
         ", \"name\": " + records::JsonString(Utf8(p.name)) +
         ", \"gamesToday\": " + std::to_string(p.gamesToday) +
         ", \"gamesAllowed\": " + std::to_string(p.gamesAllowed) +
         ", \"bestScore\": " + std::to_string(records::WholeScore(p.bestScore)) +
         ", \"todayScore\": " + std::to_string(records::WholeScore(p.todayScore)) +
         ", \"minutesLeft\": " + std::to_string(p.minutesLeft) +
         ", \"lastPlayed\": " + records::JsonString(Utf8(p.lastPlayed)) +
         ", \"lastPlayedDate\": " + (iso ? records::JsonString(*iso) : std::string("null")) + "}";
}

std::string PlayersJson(const std::vector<PlayerRecord>& players,
                        const std::vector<std::size_t>& positions) {
  std::string out = "[";
  for (std::size_t i = 0; i < players.size(); ++i)
    out += std::string(i == 0 ? "\n  " : ",\n  ") + PlayerJson(players[i], positions[i]);
  return out + (players.empty() ? "]\n" : "\n]\n");
}

std::string Padded(std::string text, std::size_t width, bool right) {
  // Widths count characters; CP437 text has one byte a character.
  const std::size_t shown = text.size();
  std::string utf8 = Utf8(text);
  if (shown >= width) return utf8;
  return right ? std::string(width - shown, ' ') + utf8 : utf8 + std::string(width - shown, ' ');
}

std::string PlayersTable(const std::vector<PlayerRecord>& players,
                         const std::vector<std::size_t>& positions) {
  std::string out = Padded("#", 5, true) + "  " + Padded("Name", 30, false) + "  " +
                    Padded("Today", 5, true) + "  " + Padded("Allowed", 7, true) + "  " +
                    Padded("Best score", 13, true) + "  Last played\n";
  for (std::size_t i = 0; i < players.size(); ++i) {
    const PlayerRecord& p = players[i];
    out += Padded(std::to_string(positions[i]), 5, true) + "  " + Padded(p.name, 30, false) + "  " +
           Padded(std::to_string(p.gamesToday), 5, true) + "  " +
           Padded(std::to_string(p.gamesAllowed), 7, true) + "  " +
           Padded(records::WithThousands(p.bestScore), 13, true) + "  " + Utf8(p.lastPlayed) + "\n";
  }
  return out;
}

// The position (from 1) of each player as the file holds them.
std::vector<std::size_t> PositionsOf(const std::vector<PlayerRecord>& sorted,
                                     const std::vector<PlayerRecord>& inFile) {
  std::vector<std::size_t> positions;
  for (const PlayerRecord& p : sorted) {
    std::size_t at = 0;
    for (std::size_t i = 0; i < inFile.size(); ++i)
      if (inFile[i].raw == p.raw) {
        at = i + 1;
        break;
      }
    positions.push_back(at);
  }
  return positions;
}

int PlayersList(Context& c, const Parsed& parsed) {
  static constexpr std::array<std::pair<std::string_view, PlayerOrder>, 4> kOrders{{
      {"record", PlayerOrder::kRecord},
      {"name", PlayerOrder::kName},
      {"score", PlayerOrder::kScore},
      {"last", PlayerOrder::kLastPlayed},
  }};
  PlayerOrder order = PlayerOrder::kRecord;
  if (parsed.Has("--sort")) {
    const std::string wanted = parsed.Value("--sort");
    const auto it = std::find_if(kOrders.begin(), kOrders.end(),
                                 [&](const auto& row) { return row.first == wanted; });
    if (it == kOrders.end())
      UsageFail("--sort takes record, name, score or last, not '" + wanted + "'");
    order = it->second;
  }
  const std::vector<PlayerRecord> inFile = AllPlayers();
  std::vector<PlayerRecord> players = inFile;
  SortPlayers(players, order);
  const std::vector<std::size_t> positions = PositionsOf(players, inFile);
  c.out << (parsed.Has("--json") ? PlayersJson(players, positions)
                                 : PlayersTable(players, positions));
  return kExitDone;
}

PlayerRecord NamedPlayer(const std::string& typed) {
  const auto found = FindPlayer(NameTyped(typed));
  if (!found) Fail("no player is named '" + typed + "'");
  return *found;
}

std::size_t PositionOf(const PlayerRecord& player) {
  const std::vector<PlayerRecord> all = AllPlayers();
  for (std::size_t i = 0; i < all.size(); ++i)
    if (all[i].raw == player.raw) return i + 1;
  return 0;
}

int PlayersShow(Context& c, const Parsed& parsed) {
  const PlayerRecord p = NamedPlayer(parsed.positionals[0]);
  const std::size_t position = PositionOf(p);
  if (parsed.Has("--json")) {
    c.out << PlayerJson(p, position) << '\n';
    return kExitDone;
  }
  c.out << "Name:           " << Utf8(p.name) << '\n'
        << "Record:         " << position << " (recordNo " << p.recordNo << ")\n"
        << "Best score:     " << records::WithThousands(p.bestScore) << '\n'
        << "Today's best:   " << records::WithThousands(p.todayScore) << '\n'
        << "Games today:    " << p.gamesToday << " of " << p.gamesAllowed << '\n'
        << "Minutes left:   " << p.minutesLeft << '\n'
        << "Last played:    " << Utf8(p.lastPlayed) << '\n';
  return kExitDone;
}

int PlayersRename(Context& c, const Parsed& parsed) {
  const std::string oldName = NameTyped(parsed.positionals[0]);
  std::string problem;
  const std::string newName = CheckNewName(parsed.positionals[1], problem);
  if (!problem.empty()) UsageFail(problem);
  RenamePlayer(c.door, c.records, oldName, newName);
  const auto renamed = FindPlayer(newName);
  if (!renamed || renamed->name != newName) Fail("the new name did not reach the database");
  c.out << "Renamed '" << parsed.positionals[0] << "' to " << Quoted(newName)
        << "; the high-score table was rebuilt.\n";
  Log(c, "rename-player", parsed.positionals[0] + " -> " + Utf8(newName));
  return kExitDone;
}

int PlayersDelete(Context& c, const Parsed& parsed) {
  const std::string name = NameTyped(parsed.positionals[0]);
  const auto removed = RemovePlayers(c.door, c.records, [&](const PlayerRecord& p) {
    return formats::SamePlayerName(p.name, name);
  });
  if (removed.empty()) Fail("no player is named '" + parsed.positionals[0] + "'");
  for (const PlayerRecord& p : removed) {
    c.out << "Deleted " << Quoted(p.name) << " (record " << p.recordNo + 1 << "); "
          << records::CountPlayers(c.records)
          << " players left; the high-score table was rebuilt.\n";
    Log(c, "delete-player", Utf8(p.name));
  }
  return kExitDone;
}

std::int64_t Today(os::Clock& clock) {
  const os::CivilTime now = clock.Now();
  return DayOfCivil(now.year, now.month, now.day);
}

int PlayersPurge(Context& c, const Parsed& parsed) {
  if (!parsed.Has("--days")) UsageFail("purge needs --days N");
  const auto days = text::ParseWholeNumber(parsed.Value("--days"));
  if (!days || *days < 1 || *days > 36500)
    UsageFail("--days takes a whole number of days from 1 to 36500, not '" +
              parsed.Value("--days") + "'");
  const std::int64_t today = Today(c.door.clock);
  std::vector<PlayerRecord> chosen;
  if (parsed.Has("--dry-run")) {
    chosen = PlayersNotSeenFor(*days, today);
  } else {
    chosen = RemovePlayers(c.door, c.records,
                           [&](const PlayerRecord& p) { return NotSeenFor(p, *days, today); });
  }
  std::vector<std::size_t> positions;
  for (const PlayerRecord& p : chosen)
    positions.push_back(static_cast<std::size_t>(p.recordNo) + 1);
  if (parsed.Has("--json")) {
    c.out << PlayersJson(chosen, positions);
  } else {
    const char* verb = parsed.Has("--dry-run") ? "Would remove" : "Removed";
    for (const PlayerRecord& p : chosen)
      c.out << verb << ' ' << Quoted(p.name) << ", last played " << Utf8(p.lastPlayed) << '\n';
    c.out << (parsed.Has("--dry-run") ? "Would remove " : "Removed ") << chosen.size()
          << (chosen.size() == 1 ? " player" : " players") << " not seen for " << *days
          << (*days == 1 ? " day" : " days") << ".\n";
  }
  if (!parsed.Has("--dry-run") && !chosen.empty())
    Log(c, "purge-players",
        std::to_string(chosen.size()) + " not seen for " + std::to_string(*days) + " days");
  return kExitDone;
}

int ResetMonthCommand(Context& c, const Parsed& parsed) {
  const MonthReset done = ResetMonth(c.door, c.records, !parsed.Has("--no-crown"));
  std::string said = "The month's scores were reset: " + std::to_string(done.playersRemoved) +
                     (done.playersRemoved == 1 ? " player" : " players") + " removed";
  if (done.crowned)
    said += ", " + Quoted(done.championName) + " crowned for " +
            text::kMonthNames[done.crownedMonth] + " with " +
            records::WithThousands(done.championScore);
  else
    said += parsed.Has("--no-crown") ? ", nobody crowned (--no-crown)" : ", nobody crowned";
  said += "; the month now played is " + Utf8(done.newMonth) + ".";
  c.out << said << '\n';
  Log(c, "reset-month", said);
  return kExitDone;
}

int ResetTodayCommand(Context& c, const Parsed&) {
  formats::StatsRecord before;
  {
    const os::FileLock lock = records::HoldAppendLock(c.door);
    before = ResetTodayHigh(c.door, c.records);
  }
  const formats::StatsRecord after = StoredStats();
  if (after.todayHighName != formats::kNoOne || after.todayHighScore != 0)
    Fail("today's high did not reach the statistics file");
  const std::string said = "Today's high was " + Quoted(before.todayHighName) + " with " +
                           records::WithThousands(before.todayHighScore) + "; now " +
                           std::string(formats::kNoOne) + " with 0.";
  c.out << said << '\n';
  Log(c, "reset-today", said);
  return kExitDone;
}

std::optional<int> MonthTyped(std::string_view typed) {
  const std::string upper = text::UpperAscii(typed);
  for (int m = 0; m < formats::kMonths; ++m)
    if (upper == text::UpperAscii(text::kMonthNames[m])) return m;
  const auto number = text::ParseWholeNumber(typed);
  if (number && *number >= 1 && *number <= formats::kMonths) return *number - 1;
  return std::nullopt;
}

int ResetHallCommand(Context& c, const Parsed& parsed) {
  std::optional<int> month;
  if (parsed.Has("--month")) {
    month = MonthTyped(parsed.Value("--month"));
    if (!month)
      UsageFail("--month takes Jan to Dec or 1 to 12, not '" + parsed.Value("--month") + "'");
  }
  {
    const os::FileLock lock = records::HoldAppendLock(c.door);
    ResetHallOfFame(c.door, c.records, month);
  }
  const formats::HallOfFameRecord after = StoredHallOfFame();
  for (int m = 0; m < formats::kMonths; ++m)
    if ((!month || *month == m) && after.championNames[m] != formats::kNoChampion)
      Fail("the hall of fame did not reach its file");
  const std::string said =
      month ? std::string("The hall of fame's ") + text::kMonthNames[*month] + " was reset."
            : std::string("The hall of fame was reset: all twelve months.");
  c.out << said << '\n';
  Log(c, "reset-hall-of-fame", said);
  return kExitDone;
}

int SettingsShow(Context& c, const Parsed& parsed) {
  const formats::StatsRecord stats = StoredStats();
  if (parsed.Has("--json")) {
    c.out << "{";
    bool first = true;
    for (const formats::SettingRule& rule : formats::kSysopSettings) {
      c.out << (first ? "\n  " : ",\n  ") << records::JsonString(rule.name)
            << ": {\"value\": " << formats::SettingValue(stats, rule)
            << ", \"least\": " << rule.least << ", \"most\": " << rule.most
            << ", \"onOff\": " << (rule.onOff ? "true" : "false")
            << ", \"meaning\": " << records::JsonString(rule.meaning) << "}";
      first = false;
    }
    c.out << "\n}\n";
    return kExitDone;
  }
  for (const formats::SettingRule& rule : formats::kSysopSettings) {
    char line[160];
    std::snprintf(line, sizeof line, "%-11s %10s   (%s; %s)\n", std::string(rule.name).c_str(),
                  formats::SettingValueText(stats, rule).c_str(),
                  formats::SettingRangeText(rule).c_str(), std::string(rule.meaning).c_str());
    c.out << line;
  }
  return kExitDone;
}

std::string SettingNames() {
  std::string names;
  for (const formats::SettingRule& rule : formats::kSysopSettings)
    names += (names.empty() ? "" : ", ") + std::string(rule.name);
  return names;
}

int SettingsSet(Context& c, const Parsed& parsed) {
  const formats::SettingRule* rule = formats::FindSetting(parsed.positionals[0]);
  if (!rule)
    UsageFail("no setting is named '" + parsed.positionals[0] + "'; the settings are " +
              SettingNames());
  const formats::SettingCheck check = formats::CheckSettingValue(*rule, parsed.positionals[1]);
  if (check.verdict != formats::SettingVerdict::kAccepted)
    UsageFail(formats::SettingProblem(*rule, parsed.positionals[1], check) +
              "; nothing was written");
  std::string before;
  {
    const os::FileLock lock = records::HoldAppendLock(c.door);
    c.records.stats = StoredStats();
    before = formats::SettingValueText(c.records.stats, *rule);
    formats::ApplySetting(c.records.stats, *rule, check.value);
    records::SaveStats(c.door, c.records.stats);
  }
  const formats::StatsRecord after = StoredStats();
  if (formats::SettingValue(after, *rule) != check.value)
    Fail("the setting did not reach the statistics file");
  const std::string said =
      std::string(rule->name) + ": " + before + " -> " + formats::SettingValueText(after, *rule);
  c.out << said << '\n';
  Log(c, "set", said);
  return kExitDone;
}

int Scores(Context& c, const Parsed& parsed) {
  const std::string format = parsed.Has("--format") ? parsed.Value("--format") : "text";
  if (format != "text" && format != "json" && format != "html")
    UsageFail("--format takes text, json or html, not '" + format + "'");
  records::ScoresSnapshot scores = records::ReadScoresSnapshot(c.door, c.records);
  scores.league = league::LeagueStandingIfAny(c.door, c.records);
  if (parsed.Has("--write")) {
    const std::string problem = records::WriteScorePages(scores);
    if (!problem.empty()) Fail(problem);
    c.out << "Wrote " << os::HostPath(records::kScoresHtmlFile) << " and "
          << os::HostPath(records::kScoresJsonFile) << ".\n";
    return kExitDone;
  }
  if (format == "json")
    c.out << records::ScoresJson(scores);
  else if (format == "html")
    c.out << records::ScoresHtml(scores);
  else
    c.out << records::ScoresText(scores);
  return kExitDone;
}

// The league's configuration as it stands, or a new one when the board is
// in no league yet; a file that cannot be read stops the command.
league::LeagueConfig CurrentLeagueConfig() {
  const league::LeagueConfigRead read = league::ReadLeagueConfig();
  if (read.config) return *read.config;
  if (read.missing) return {};
  Fail(read.problem + "; mend it by hand or remove it");
}

league::LeagueConfig ConfiguredLeague() {
  const league::LeagueConfigRead read = league::ReadLeagueConfig();
  if (read.missing)
    Fail("this board is in no league: there is no " + std::string(league::kLeagueConfigFile) +
         " (nibblet-admin DOOR-DIR league set ... makes it)");
  if (!read.config) Fail(read.problem);
  return *read.config;
}

void SaveLeagueConfig(const league::LeagueConfig& config) {
  if (const int error = league::WriteLeagueConfig(config); error != 0)
    Fail("cannot write '" + os::HostPath(league::kLeagueConfigFile) +
         "': " + std::strerror(error));
}

int LeagueSet(Context& c, const Parsed& parsed) {
  const std::string& key = parsed.positionals[0];
  if (key == "password")
    UsageFail(
        "the password is never given on the command line, where other users see it: "
        "'league password' reads it from standard input or --password-file");
  league::LeagueConfig config = CurrentLeagueConfig();
  const std::string refused = league::SetLeagueKey(config, key, parsed.positionals[1]);
  if (!refused.empty()) UsageFail(refused + "; nothing was written");
  SaveLeagueConfig(config);
  c.out << "league " << key << ": " << parsed.positionals[1] << '\n';
  Log(c, "league-set", key + " = " + parsed.positionals[1]);
  return kExitDone;
}

int LeaguePassword(Context& c, const Parsed& parsed) {
  std::string password;
  if (parsed.Has("--password-file")) {
    int error = 0;
    const std::string file = parsed.Value("--password-file");
    const auto text = os::ReadWholeFile(file, error);
    if (!text) Fail("cannot read '" + file + "': " + std::strerror(error));
    password = text->substr(0, text->find('\n'));
  } else {
    std::getline(c.in, password);
  }
  if (!password.empty() && password.back() == '\r') password.pop_back();
  league::LeagueConfig config = CurrentLeagueConfig();
  const std::string refused = league::SetLeagueKey(config, "password", password);
  if (!refused.empty()) UsageFail(refused + "; nothing was written");
  SaveLeagueConfig(config);
  const std::string said = config.password.empty() ? "The league's password was removed."
                                                   : "The league's password was set.";
  c.out << said << '\n';
  Log(c, "league-password", said);
  return kExitDone;
}

int LeagueConfigCommand(Context& c, const Parsed&) {
  c.out << league::LeagueConfigShown(ConfiguredLeague());
  return kExitDone;
}

void PrintReport(Context& c, const league::MailReport& report) {
  for (const std::string& line : report.lines) c.out << line << '\n';
  for (const std::string& problem : report.problems)
    c.err << "nibblet-admin: " << problem << '\n';
}

int LeagueSend(Context& c, const Parsed&) {
  const league::LeagueConfig config = ConfiguredLeague();
  if (const std::string missing = league::MissingForSending(config); !missing.empty())
    Fail(missing);
  const league::MailReport report = league::SendLeague(c.door, c.records, config);
  PrintReport(c, report);
  if (const std::string problem = league::WriteLeagueBulletin(
          league::LeagueStandingNow(c.door, c.records, config));
      !problem.empty())
    c.err << "nibblet-admin: " << problem << '\n';
  return report.problems.empty() ? kExitDone : kExitFailed;
}

int LeagueReceive(Context& c, const Parsed&) {
  const league::LeagueConfig config = ConfiguredLeague();
  if (const std::string missing = league::MissingForReceiving(config); !missing.empty())
    Fail(missing);
  const league::MailReport report = league::ReceiveLeague(c.door, config);
  PrintReport(c, report);
  c.out << "Took " << report.accepted << (report.accepted == 1 ? " file" : " files") << ", set "
        << report.rejected << " aside.\n";
  if (const std::string problem = league::WriteLeagueBulletin(
          league::LeagueStandingNow(c.door, c.records, config));
      !problem.empty())
    c.err << "nibblet-admin: " << problem << '\n';
  return report.problems.empty() ? kExitDone : kExitFailed;
}

int LeagueShow(Context& c, const Parsed&) {
  const league::LeagueConfig config = ConfiguredLeague();
  const records::LeagueStanding standing = league::LeagueStandingNow(c.door, c.records, config);
  c.out << "League " << Utf8(standing.league) << ", " << standing.month << '\n';
  std::string boards;
  for (const std::string& board : standing.boards) boards += (boards.empty() ? "" : ", ") + Utf8(board);
  c.out << "Boards: " << (boards.empty() ? "none yet" : boards) << "\n\n";
  for (std::size_t k = 0; k < standing.rows.size(); ++k) {
    const records::LeagueTableRow& row = standing.rows[k];
    c.out << Padded(std::to_string(k + 1), 3, true) << "  " << Padded(row.name, 30, false) << "  "
          << Padded(row.board, league::kLeagueTextCapacity, false) << "  "
          << Padded(records::WithThousands(static_cast<double>(row.score)), 13, true) << '\n';
  }
  if (standing.rows.empty()) c.out << "No league scores yet this month.\n";
  if (!standing.champions.empty()) c.out << "\nChampions\n";
  for (const records::LeagueChampionRow& champion : standing.champions)
    c.out << "  " << champion.month << "  " << Utf8(champion.name) << " - " << Utf8(champion.board)
          << ", " << records::WithThousands(static_cast<double>(champion.score)) << '\n';
  return kExitDone;
}

constexpr std::array<CommandEntry, 17> kCommands{{
    {"players list",
     "players list [--sort record|name|score|last] [--json]",
     "Lists the month's players: name, games today, games allowed today, best score this\n"
     "month and the day last played. --sort score puts the best first, --sort last the\n"
     "latest caller first; the default is the order of the file.",
     {"--json"},
     {"--sort"},
     0,
     PlayersList},
    {"players show",
     "players show NAME [--json]",
     "Shows every field of one player's record. NAME is matched as the door matches\n"
     "callers: a to z in any case.",
     {"--json"},
     {},
     1,
     PlayersShow},
    {"players rename",
     "players rename NAME NEW-NAME",
     "Gives a player another name (at most 30 characters of code page 437; no other\n"
     "player may have it) and rebuilds the high-score table. Refused while a node is\n"
     "playing that player.",
     {},
     {},
     2,
     PlayersRename},
    {"players delete",
     "players delete NAME",
     "Removes one player from the database: the players after them move up, each with\n"
     "its record number right, and the high-score table is rebuilt. Refused while a\n"
     "node is playing a player whose record would move.",
     {},
     {},
     1,
     PlayersDelete},
    {"players purge",
     "players purge --days N [--dry-run] [--json]",
     "Removes every player who has not played for N days or more (for a cron job).\n"
     "--dry-run lists them and changes nothing. A player whose record a node is\n"
     "creating this moment (last played \"Never\") is kept.",
     {"--dry-run", "--json"},
     {"--days"},
     0,
     PlayersPurge},
    {"reset month",
     "reset month [--no-crown]",
     "Ends the month's scores now, as the first call of a new month does: the month's\n"
     "best player enters the hall of fame (unless --no-crown), and the player database\n"
     "and the high-score table start again empty. Refused while a node is playing.",
     {"--no-crown"},
     {},
     0,
     ResetMonthCommand},
    {"reset today",
     "reset today",
     "Sets today's high back to \"No-One\" with 0.",
     {},
     {},
     0,
     ResetTodayCommand},
    {"reset hall-of-fame",
     "reset hall-of-fame [--month MONTH]",
     "Empties the hall of fame: all twelve months, or the one --month names (Jan to Dec,\n"
     "or 1 to 12).",
     {},
     {"--month"},
     0,
     ResetHallCommand},
    {"settings show",
     "settings show [--json]",
     "Shows the settings a sysop may change, with their ranges: turns (games per day),\n"
     "seclevel (the Sysop menu's security level), bells, extra-life (points for an\n"
     "extra life).",
     {"--json"},
     {},
     0,
     SettingsShow},
    {"settings set",
     "settings set NAME VALUE",
     "Changes one setting. A value outside the setting's range is refused with the\n"
     "range, and nothing is written. Nodes take the new value at their next call.",
     {},
     {},
     2,
     SettingsSet},
    {"scores",
     "scores [--format text|json|html] [--write]",
     "Prints the month's top ten, today's high and the hall of fame as plain text, as\n"
     "JSON or as a web page. --write writes nibblet.html and nibblet.json into\n"
     "DOOR-DIR instead (each written aside and renamed), as the door does at the end\n"
     "of every call when its configuration asks for them.",
     {"--write"},
     {"--format"},
     0,
     Scores},
    {"league set",
     "league set KEY VALUE",
     "Sets one key of the InterBBS league's configuration, DOOR-DIR/league.cfg (made\n"
     "for its owner alone): name (the league's), board (this board's name), address\n"
     "(this board's FTN address), members (the other boards' addresses, in one\n"
     "argument, blank between), hub (send to the hub alone; \"\" for none), relay\n"
     "(yes: pass the other boards' files on, for a hub), outbound ('binkd-outbound\n"
     "DIR' or 'file-echo DIR'), flavour (flo or clo), inbound (DIR). The password\n"
     "is set with 'league password'.",
     {},
     {},
     2,
     LeagueSet},
    {"league password",
     "league password [--password-file FILE]",
     "Sets the league's password, which signs every league file, from the first line\n"
     "of standard input or of FILE (never from the command line, which other users\n"
     "see). An empty line removes it.",
     {},
     {"--password-file"},
     0,
     LeaguePassword},
    {"league config",
     "league config",
     "Shows the league's configuration; the password only as set or not set.",
     {},
     {},
     0,
     LeagueConfigCommand},
    {"league send",
     "league send",
     "Writes this board's league file with the month's top ten and hands it to the\n"
     "mail (a flow-file entry per member, or to the hub, in the binkd-style outbound,\n"
     "or a copy in the file echo's directory), as the door does after every call.",
     {},
     {},
     0,
     LeagueSend},
    {"league receive",
     "league receive",
     "Takes the league files waiting in the inbound: from members, for this month,\n"
     "newer than the one kept, signed when the league has a password. Every other\n"
     "file is moved into the inbound's bad/ folder, with a line in the call log.",
     {},
     {},
     0,
     LeagueReceive},
    {"league show",
     "league show",
     "Shows the league's table: the month's best players of every member board, and\n"
     "the champions of the months gone by.",
     {},
     {},
     0,
     LeagueShow},
}};

constexpr std::string_view kOverview =
    "usage: nibblet-admin DOOR-DIR COMMAND [ARGUMENTS...]\n"
    "       nibblet-admin [COMMAND] --help\n"
    "       nibblet-admin --version\n"
    "\n"
    "The sysop's tools for the Nibblet door in DOOR-DIR (the directory that holds\n"
    "data/ and NIBBLET.ANS). Safe while nodes play: the door's own locks are taken,\n"
    "and every file is replaced whole. Exit codes: 0 done, 1 the door's data did not\n"
    "allow it (nothing was changed), 2 a wrong command line.\n"
    "\n"
    "Commands:\n";

std::string CommandHelp(const CommandEntry& command) {
  return "usage: nibblet-admin DOOR-DIR " + std::string(command.synopsis) + "\n\n" +
         std::string(command.help) + "\n";
}

// The words of a command line that name commands, in order.
std::vector<std::string> CommandWords(const std::vector<std::string>& args) {
  std::vector<std::string> words;
  for (const std::string& arg : args) {
    const bool known = std::any_of(kCommands.begin(), kCommands.end(), [&](const CommandEntry& s) {
      std::string_view w = s.words;
      while (!w.empty()) {
        const std::size_t space = w.find(' ');
        if (w.substr(0, space) == arg) return true;
        if (space == std::string_view::npos) break;
        w.remove_prefix(space + 1);
      }
      return false;
    });
    if (known) words.push_back(arg);
  }
  return words;
}

std::string Joined(const std::vector<std::string>& words, std::size_t count) {
  std::string joined;
  for (std::size_t i = 0; i < count && i < words.size(); ++i)
    joined += (i == 0 ? "" : " ") + words[i];
  return joined;
}

const CommandEntry* FindCommand(std::string_view words) {
  for (const CommandEntry& command : kCommands)
    if (command.words == words) return &command;
  return nullptr;
}

Parsed ParseArguments(const CommandEntry& command, const std::vector<std::string>& args) {
  Parsed parsed;
  for (std::size_t i = 0; i < args.size(); ++i) {
    const std::string& arg = args[i];
    if (arg.size() > 1 && arg.rfind("--", 0) == 0) {
      const bool flag =
          std::find(command.flags.begin(), command.flags.end(), arg) != command.flags.end();
      const bool valued =
          std::find(command.valued.begin(), command.valued.end(), arg) != command.valued.end();
      if (!flag && !valued)
        UsageFail("'" + std::string(command.words) + "' takes no option '" + arg + "'");
      if (parsed.Has(arg)) UsageFail(arg + " is given twice");
      if (valued) {
        if (i + 1 >= args.size()) UsageFail(arg + " needs a value");
        parsed.options[arg] = args[++i];
      } else {
        parsed.options[arg] = "";
      }
      continue;
    }
    parsed.positionals.push_back(arg);
  }
  if (parsed.positionals.size() != command.positionals)
    UsageFail("'" + std::string(command.words) + "' takes " +
              (command.positionals == 0
                   ? std::string("no arguments")
                   : std::to_string(command.positionals) +
                         (command.positionals == 1 ? " argument" : " arguments")) +
              " besides its options, not " + std::to_string(parsed.positionals.size()));
  return parsed;
}

// The door directory, checked and made the working directory.
void EnterDoorDirectory(const std::string& directory) {
  std::error_code error;
  if (!std::filesystem::is_directory(directory, error)) Fail("'" + directory + "' is no directory");
  std::filesystem::current_path(directory, error);
  if (error) Fail("cannot go to '" + directory + "': " + error.message());
  if (!os::DirExists(formats::kDataDirectory))
    Fail("'" + directory +
         "' is no door directory: it has no data/ (the door makes it at its first call)");
}

int Run(const std::vector<std::string>& args, os::Clock& clock, std::istream& in,
        std::ostream& out, std::ostream& err) {
  if (std::find(args.begin(), args.end(), "--version") != args.end()) {
    out << NIBBLET_TITLE << '\n';
    return kExitDone;
  }
  if (std::any_of(args.begin(), args.end(),
                  [](const std::string& a) { return a == "--help" || a == "-h"; })) {
    out << AdminHelp(CommandWords(args));
    return kExitDone;
  }
  if (args.size() < 2) UsageFail("give the door directory and a command");
  const std::vector<std::string> rest(args.begin() + 1, args.end());
  const CommandEntry* command = nullptr;
  std::size_t taken = 0;
  for (std::size_t n = std::min<std::size_t>(2, rest.size()); n >= 1 && !command; --n) {
    command = FindCommand(Joined(rest, n));
    taken = n;
  }
  if (!command) {
    const std::string asked = Joined(rest, rest.size() > 1 && rest[1].rfind("--", 0) != 0 ? 2 : 1);
    UsageFail("no command '" + asked + "'");
  }
  const Parsed parsed = ParseArguments(
      *command, std::vector<std::string>(rest.begin() + static_cast<long>(taken), rest.end()));
  EnterDoorDirectory(args[0]);

  auto console = console::MakeHeadlessConsole();
  door::Door door(clock, *console);
  door.session.programTitle = NIBBLET_TITLE;
  door.session.startMs = clock.MonotonicMs();
  records::Records records;
  Context context{door, records, in, out, err};
  int exitCode = kExitDone;
  std::optional<AdminFailure> failure;
  bool finished = false;
  const os::RunOutcome outcome = os::RunUntilEnd([&] {
    try {
      exitCode = command->run(context, parsed);
      finished = true;
    } catch (const AdminFailure& refused) {
      failure = refused;
    }
  });
  if (failure) throw *failure;
  if (!outcome.fatalMessage.empty()) Fail(outcome.fatalMessage);
  // A termination signal ends the door's waits (for a lock) as it ends a call.
  if (!finished) Fail("stopped by a signal before it was done");
  return exitCode;
}

}  // namespace

std::string AdminHelp(const std::vector<std::string>& words) {
  for (std::size_t n = std::min<std::size_t>(2, words.size()); n >= 1; --n)
    if (const CommandEntry* command = FindCommand(Joined(words, n))) return CommandHelp(*command);
  std::string help(kOverview);
  const std::string group = words.empty() ? "" : words[0];
  for (const CommandEntry& command : kCommands)
    if (group.empty() || command.words.substr(0, command.words.find(' ')) == group)
      help += "  " + std::string(command.synopsis) + "\n";
  help += "\n'nibblet-admin COMMAND --help' tells more of each; man nibblet-admin tells all.\n";
  return help;
}

int RunAdmin(const std::vector<std::string>& args, os::Clock& clock, std::ostream& out,
             std::ostream& err) {
  std::istringstream nothing;
  return RunAdmin(args, clock, nothing, out, err);
}

int RunAdmin(const std::vector<std::string>& args, os::Clock& clock, std::istream& in,
             std::ostream& out, std::ostream& err) {
  try {
    return Run(args, clock, in, out, err);
  } catch (const AdminFailure& failure) {
    err << "nibblet-admin: " << failure.message << '\n';
    if (failure.exitCode == kExitUsage) err << "Try 'nibblet-admin --help'.\n";
    return failure.exitCode;
  }
}

}  // namespace admin
