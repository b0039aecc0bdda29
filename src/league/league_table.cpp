/*
 * Keeps the league's stored files and turns them into the month's table and a list of past
 * champions. StoredLeagueFiles reads every well-formed kept file, and NewestOfMonth keeps one file
 * per board address for a month. MergeLeague ranks the scores of those files. KeepChampions runs
 * before sending, receiving and building the standing: it notes each finished month's winner, then
 * deletes that month's files. OwnLeagueFile builds this board's file from its records, and
 * LeagueStandingNow joins it with the others for the screen.
 */
#include "league/league_table.h"

#include <algorithm>
#include <cstdio>
#include <map>

#include "os/files.h"
#include "records/high_scores.h"
#include "records/score_pages.h"
#include "text/date_text.h"
#include "text/string_text.h"

namespace league {
namespace {

std::string MonthText(int year, int month) {
  char text[16];
  std::snprintf(text, sizeof text, "%04d-%02d", year, month);
  return text;
}

// Fixed-width fields make later times compare greater as text: "2026-12-14T23:05:12".
std::string SentText(const os::CivilTime& t) {
  char text[32];
  std::snprintf(text, sizeof text, "%04d-%02d-%02dT%02d:%02d:%02d", t.year, t.month, t.day, t.hour,
                t.minute, t.second);
  return text;
}

// The newest file of each board for the month.
std::vector<const LeagueFile*> NewestOfMonth(const std::vector<LeagueFile>& files, int year,
                                             int month) {
  // The pointers lead into `files` and hold only while it lives; for equal stamps the file met
  // first stays.
  std::vector<const LeagueFile*> newest;
  for (const LeagueFile& file : files) {
    if (file.year != year || file.month != month) continue;
    const auto same = std::find_if(newest.begin(), newest.end(), [&](const LeagueFile* kept) {
      return kept->address == file.address;
    });
    if (same == newest.end())
      newest.push_back(&file);
    else if (file.sent > (*same)->sent)
      *same = &file;
  }
  return newest;
}

std::string ChampionLine(const records::LeagueChampionRow& c) {
  return c.month + "\t" + c.name + "\t" + c.board + "\t" + std::to_string(c.score) + "\n";
}

}  // namespace

// Joined with a backslash, in the door's own path style that the os:: helpers take.
std::string StoredPath(std::string_view fileName) {
  return std::string(kLeagueDataDirectory) + "\\" + std::string(fileName);
}

std::vector<LeagueFile> StoredLeagueFiles() {
  std::vector<LeagueFile> files;
  // A missing directory means no files; a kept file that cannot be read or parsed is skipped and
  // left alone.
  if (!os::DirExists(kLeagueDataDirectory)) return files;
  for (const std::string& name : os::ListMatching(kLeagueDataDirectory, kLeagueFilePattern)) {
    // Each listed name is checked again against the exact name shape.
    if (!IsLeagueFileName(name)) continue;
    int error = 0;
    const auto bytes = os::ReadWholeFile(StoredPath(name), error);
    if (!bytes) continue;
    const LeagueFileRead read = ReadLeagueFile(*bytes);
    if (read.file) files.push_back(*read.file);
  }
  return files;
}

std::vector<records::LeagueTableRow> MergeLeague(const std::vector<LeagueFile>& files, int year,
                                                 int month) {
  std::vector<records::LeagueTableRow> rows;
  for (const LeagueFile* file : NewestOfMonth(files, year, month)) {
    for (const LeagueEntry& entry : file->scores) {
      // One row per board and name, case aside: "ann" with 100 and "Ann" with 120 on one board
      // give one row of 120 under the name met first.
      const auto same = std::find_if(rows.begin(), rows.end(), [&](const auto& row) {
        return row.board == file->board && text::UpperText(row.name) == text::UpperText(entry.name);
      });
      if (same == rows.end())
        rows.push_back({entry.name, file->board, entry.score});
      else
        same->score = std::max(same->score, entry.score);
    }
  }
  // Equal scores go by board, then by name, so their order never varies between calls.
  std::stable_sort(rows.begin(), rows.end(), [](const auto& a, const auto& b) {
    if (a.score != b.score) return a.score > b.score;
    if (a.board != b.board) return a.board < b.board;
    return a.name < b.name;
  });
  // The cut comes after sorting, so the rows kept are the best across all boards.
  if (rows.size() > kLeagueTableRows) rows.resize(kLeagueTableRows);
  return rows;
}

std::vector<std::string> BoardsOf(const std::vector<LeagueFile>& files, int year, int month) {
  std::vector<std::string> boards;
  // One board name for each address that has a file this month, in text order.
  for (const LeagueFile* file : NewestOfMonth(files, year, month)) boards.push_back(file->board);
  std::sort(boards.begin(), boards.end());
  return boards;
}

std::vector<records::LeagueChampionRow> ReadChampions() {
  std::vector<records::LeagueChampionRow> champions;
  int error = 0;
  const auto text = os::ReadWholeFile(kChampionsFile, error);
  if (!text) return champions;
  std::size_t at = 0;
  // At most kChampionsKept lines are taken; any after them are ignored.
  while (at < text->size() && champions.size() < kChampionsKept) {
    const std::size_t end = text->find('\n', at);
    const std::string line = text->substr(at, end == std::string::npos ? end : end - at);
    at = end == std::string::npos ? text->size() : end + 1;
    std::vector<std::string> fields;
    std::size_t from = 0;
    // The line is split at its first three tabs only; anything after the third tab, tabs included,
    // is the score, which then fails the digit check.
    for (std::size_t tab = line.find('\t'); fields.size() < 3 && tab != std::string::npos;
         tab = line.find('\t', from)) {
      fields.push_back(line.substr(from, tab - from));
      from = tab + 1;
    }
    fields.push_back(line.substr(from));
    // A valid line is "2026-11<TAB>name<TAB>board<TAB>12340": a seven-character month, and a score
    // of 1 to 16 digits, which stoll takes without overflow.
    if (fields.size() != 4 || fields[0].size() != 7 || fields[3].empty() ||
        fields[3].size() > 16 ||
        fields[3].find_first_not_of("0123456789") != std::string::npos)
      continue;
    // The file is the door's own; still, a hand-edited one must not break the pages.
    champions.push_back({fields[0], CleanName(fields[1], kLeaguePlayerNameCapacity),
                         CleanName(fields[2], kLeagueTextCapacity), std::stoll(fields[3])});
  }
  return champions;
}

std::string KeepChampions(int year, int month) {
  const std::vector<LeagueFile> files = StoredLeagueFiles();
  const std::string current = MonthText(year, month);
  // Month texts are zero-padded, so text order is time order: "2026-09" sorts before "2026-12".
  std::map<std::string, std::vector<LeagueFile>> past;
  for (const LeagueFile& file : files)
    if (MonthText(file.year, file.month) < current)
      past[MonthText(file.year, file.month)].push_back(file);
  if (past.empty()) return {};
  std::vector<records::LeagueChampionRow> champions = ReadChampions();
  bool added = false;
  for (const auto& [monthText, monthFiles] : past) {
    // A named copy: clang before 16 lets no lambda capture a structured binding.
    const std::string& pastMonth = monthText;
    const bool noted = std::any_of(champions.begin(), champions.end(),
                                   [&](const auto& c) { return c.month == pastMonth; });
    // A month already in the file keeps the winner noted first and is not worked out again.
    if (noted) continue;
    const auto rows =
        MergeLeague(monthFiles, monthFiles.front().year, monthFiles.front().month);
    // A month whose files hold no scores gets no champion line.
    if (rows.empty()) continue;
    champions.push_back({monthText, rows.front().name, rows.front().board, rows.front().score});
    added = true;
  }
  if (added) {
    // Newest month first, then cut to kChampionsKept.
    std::sort(champions.begin(), champions.end(),
              [](const auto& a, const auto& b) { return a.month > b.month; });
    if (champions.size() > kChampionsKept) champions.resize(kChampionsKept);
    std::string text;
    for (const auto& c : champions) text += ChampionLine(c);
    // When the file cannot be written, the return skips the deletion below, so the past files stay
    // and the month is noted on a later call.
    if (const int error = os::ReplaceWholeFile(kChampionsFile, text); error != 0)
      return "cannot write '" + os::HostPath(kChampionsFile) + "'";
  }
  // Past-month files are deleted only once their month's champion is noted.
  for (const std::string& name : os::ListMatching(kLeagueDataDirectory, kLeagueFilePattern)) {
    int error = 0;
    const auto bytes = os::ReadWholeFile(StoredPath(name), error);
    if (!bytes) continue;
    const LeagueFileRead read = ReadLeagueFile(*bytes);
    // A file that is no league file at all is left for the sysop to look at.
    if (read.file && MonthText(read.file->year, read.file->month) < current)
      os::DeleteFile(StoredPath(name));
  }
  return {};
}

LeagueFile OwnLeagueFile(door::Door& door, records::Records& records, const LeagueConfig& config) {
  const records::ScoresSnapshot scores = records::ReadScoresSnapshot(door, records);
  LeagueFile file;
  file.league = config.name;
  file.board = config.board;
  if (config.address) file.address = *config.address;
  file.year = scores.taken.year;
  file.month = scores.taken.month;
  // Month and sent stamp come from the snapshot's time rather than from the clock.
  file.sent = SentText(scores.taken);
  // Until the first call of a new month rolls the records over, they hold
  // the month gone by: then this board has no scores for the new one yet.
  const std::string monthNow = text::kMonthNames[scores.taken.month - 1];
  // The records' current month is compared by its first three letters, case aside, with the
  // snapshot month's name.
  if (text::UpperText(scores.hallOfFame.currentMonth) == text::UpperText(monthNow.substr(0, 3))) {
    for (int k = 0; k < formats::kHighScoreEntries; ++k) {
      const std::string& name = scores.topTen.names[k];
      // Empty slots, scores of zero or less, and names that clean to nothing are left out.
      if (name == formats::kNoOne || records::WholeScore(scores.topTen.scores[k]) <= 0) continue;
      const std::string clean = CleanName(name, kLeaguePlayerNameCapacity);
      if (!clean.empty())
        file.scores.push_back({clean, records::WholeScore(scores.topTen.scores[k])});
    }
  }
  return file;
}

records::LeagueStanding LeagueStandingNow(door::Door& door, records::Records& records,
                                          const LeagueConfig& config) {
  const os::CivilTime now = door.clock.Now();
  KeepChampions(now.year, now.month);
  std::vector<LeagueFile> files;
  const LeagueFile own = OwnLeagueFile(door, records, config);
  // A kept file under this board's address is replaced by the file just built, so the table shows
  // this board's scores as they stand now.
  for (const LeagueFile& file : StoredLeagueFiles())
    if (!(config.address && file.address == *config.address)) files.push_back(file);
  files.push_back(own);
  records::LeagueStanding standing;
  standing.league = config.name;
  standing.month = MonthText(now.year, now.month);
  standing.boards = BoardsOf(files, now.year, now.month);
  standing.rows = MergeLeague(files, now.year, now.month);
  standing.champions = ReadChampions();
  return standing;
}

}  // namespace league
