#include "records/score_pages.h"

#include <array>
#include <cmath>
#include <cstdio>
#include <cstring>

#include "console/cp437.h"
#include "os/files.h"
#include "records/high_scores.h"
#include "records/records.h"
#include "text/date_text.h"
#include "text/number_text.h"
#include "text/string_text.h"
#include "version.h"

namespace records {
namespace {

std::string Utf8(std::string_view cp437) {
  return console::Utf8FromCp437(cp437);
}

}  // namespace

// Scores are whole numbers kept as reals; one rule for every form.
long long WholeScore(double score) {
  if (!(score > 0)) return 0;
  if (score > 9.0e15) return 9'000'000'000'000'000LL;
  return static_cast<long long>(std::floor(score));
}

std::string WithThousands(double score) {
  std::string digits = std::to_string(WholeScore(score));
  text::AddThousands(digits);
  return digits;
}

namespace {

std::string Timestamp(const os::CivilTime& t) {
  char stamp[32];
  std::snprintf(stamp, sizeof stamp, "%04d-%02d-%02dT%02d:%02d:%02d", t.year, t.month, t.day,
                t.hour, t.minute, t.second);
  return stamp;
}

bool EmptyChampion(const std::string& name) {
  return name == formats::kNoChampion;
}

bool EmptyEntry(const std::string& name) {
  return name == formats::kNoOne;
}

// A name padded to `width` characters as the terminal shows them.
std::string PadName(std::string_view cp437, std::size_t width) {
  std::string out = Utf8(cp437);
  if (cp437.size() < width) out.append(width - cp437.size(), ' ');
  return out;
}

}  // namespace

std::string JsonString(std::string_view utf8) {
  std::string out = "\"";
  for (const char c : utf8) {
    const auto byte = static_cast<unsigned char>(c);
    if (c == '"' || c == '\\') {
      out += '\\';
      out += c;
    } else if (byte < 0x20 || byte == 0x7F) {
      char escaped[8];
      std::snprintf(escaped, sizeof escaped, "\\u%04x", byte);
      out += escaped;
    } else {
      out += c;
    }
  }
  return out + "\"";
}

namespace {

std::string HtmlText(std::string_view utf8) {
  std::string out;
  for (const char c : utf8) {
    switch (c) {
      case '&':
        out += "&amp;";
        break;
      case '<':
        out += "&lt;";
        break;
      case '>':
        out += "&gt;";
        break;
      case '"':
        out += "&quot;";
        break;
      case '\'':
        out += "&#39;";
        break;
      default:
        // The glyphs of CP437's control bytes are already characters here;
        // what is left below a blank would only confuse a browser.
        out += static_cast<unsigned char>(c) < 0x20 ? '?' : c;
    }
  }
  return out;
}

constexpr std::string_view kPageStyle =
    "body{margin:0;padding:1em;background:#000;color:#c0c0c0;"
    "font-family:'DejaVu Sans Mono','Liberation Mono',monospace;line-height:1.4}"
    "main{max-width:40em;margin:0 auto}"
    "h1{color:#fff;font-size:1.5em;margin:0 0 .2em}"
    "h2{color:#55f;font-size:1.15em;margin:1.4em 0 .4em}"
    "p{margin:.2em 0}"
    "table{width:100%;border-collapse:collapse}"
    "th,td{padding:.25em .4em;text-align:left;border-bottom:1px solid #333}"
    "th{color:#0aa;font-weight:normal}"
    ".rank,.score{text-align:right;white-space:nowrap}"
    ".name{overflow-wrap:anywhere}"
    "tr.first td{color:#fff}"
    "tr.empty td{color:#666}"
    "footer{margin-top:2em;font-size:.8em;color:#666}";

}  // namespace

ScoresSnapshot ReadScoresSnapshot(door::Door& door, Records& records) {
  ScoresSnapshot scores;
  scores.taken = door.clock.Now();
  scores.topTen = HighScoresFromPlayers(records);
  std::array<std::uint8_t, formats::kStatsRecordSize> statsBytes{};
  formats::StatsRecord stats;
  if (formats::ReadSingleRecord(formats::kStatsFile, statsBytes, formats::ShortFile::kBeingCreated))
    stats = formats::StatsFromBytes(statsBytes);
  else
    formats::DefaultStats(door.clock, stats);
  scores.todayHighName = stats.todayHighName;
  scores.todayHighScore = stats.todayHighScore;
  std::array<std::uint8_t, formats::kHallOfFameRecordSize> hallBytes{};
  if (formats::ReadSingleRecord(formats::kHallOfFameFile, hallBytes, formats::ShortFile::kBeingCreated))
    scores.hallOfFame = formats::HallOfFameFromBytes(hallBytes);
  else
    formats::DefaultHallOfFame(door.clock, scores.hallOfFame);
  return scores;
}

std::string ScoresText(const ScoresSnapshot& scores) {
  std::string out = std::string(NIBBLET_TITLE) + " scores, " + Timestamp(scores.taken) + "\n\n";
  out += "Top ten of " + Utf8(scores.hallOfFame.currentMonth) + "\n";
  for (int k = 0; k < formats::kHighScoreEntries; ++k) {
    const std::string rank = std::to_string(k + 1);
    out += std::string(3 - rank.size(), ' ') + rank + "  " +
           PadName(scores.topTen.names[k], formats::kChampionNameCapacity) + " " +
           text::PadLeft(WithThousands(scores.topTen.scores[k]), 13) + "\n";
  }
  out += "\nToday's high: " + Utf8(scores.todayHighName) + ", " +
         WithThousands(scores.todayHighScore) + "\n";
  out += "\nHall of fame\n";
  for (int m = 0; m < formats::kMonths; ++m)
    out += std::string("  ") + text::kMonthNames[m] + "  " +
           PadName(scores.hallOfFame.championNames[m], formats::kChampionNameCapacity) + " " +
           text::PadLeft(WithThousands(scores.hallOfFame.championScores[m]), 13) + "\n";
  if (scores.league) {
    const LeagueStanding& league = *scores.league;
    out += "\nLeague " + Utf8(league.league) + ", " + league.month + "\n";
    int rank = 0;
    for (const LeagueTableRow& row : league.rows) {
      const std::string shown = std::to_string(++rank);
      out += std::string(3 - shown.size(), ' ') + shown + "  " +
             PadName(row.name + " - " + row.board, 2 * formats::kChampionNameCapacity) + " " +
             text::PadLeft(WithThousands(static_cast<double>(row.score)), 13) + "\n";
    }
    if (league.rows.empty()) out += "  (no scores yet)\n";
    for (const LeagueChampionRow& champion : league.champions)
      out += "  Champion of " + champion.month + ": " + Utf8(champion.name) + " - " +
             Utf8(champion.board) + ", " + WithThousands(static_cast<double>(champion.score)) +
             "\n";
  }
  return out;
}

namespace {

std::string LeagueJson(const std::optional<LeagueStanding>& standing) {
  if (!standing) return "null";
  const LeagueStanding& league = *standing;
  std::string out = "{\"name\": " + JsonString(Utf8(league.league)) +
                    ", \"month\": " + JsonString(league.month) + ",\n    \"boards\": [";
  for (std::size_t i = 0; i < league.boards.size(); ++i)
    out += (i == 0 ? "" : ", ") + JsonString(Utf8(league.boards[i]));
  out += "],\n    \"table\": [";
  for (std::size_t i = 0; i < league.rows.size(); ++i) {
    const LeagueTableRow& row = league.rows[i];
    out += std::string(i == 0 ? "\n" : ",\n") + "      {\"rank\": " + std::to_string(i + 1) +
           ", \"name\": " + JsonString(Utf8(row.name)) +
           ", \"board\": " + JsonString(Utf8(row.board)) +
           ", \"score\": " + std::to_string(row.score) + "}";
  }
  out += league.rows.empty() ? "],\n" : "\n    ],\n";
  out += "    \"champions\": [";
  for (std::size_t i = 0; i < league.champions.size(); ++i) {
    const LeagueChampionRow& champion = league.champions[i];
    out += std::string(i == 0 ? "\n" : ",\n") +
           "      {\"month\": " + JsonString(champion.month) +
           ", \"name\": " + JsonString(Utf8(champion.name)) +
           ", \"board\": " + JsonString(Utf8(champion.board)) +
           ", \"score\": " + std::to_string(champion.score) + "}";
  }
  out += league.champions.empty() ? "]}" : "\n    ]}";
  return out;
}

std::string LeagueHtml(const LeagueStanding& league) {
  std::string out = "<h2>League " + HtmlText(Utf8(league.league)) + ", " +
                    HtmlText(league.month) + "</h2>\n<table id=\"league\">\n";
  out +=
      "<tr><th class=\"rank\">#</th><th class=\"name\">Name</th><th class=\"name\">Board</th>"
      "<th class=\"score\">Score</th></tr>\n";
  for (std::size_t i = 0; i < league.rows.size(); ++i) {
    const LeagueTableRow& row = league.rows[i];
    out += std::string("<tr") + (i == 0 ? " class=\"first\"" : "") + "><td class=\"rank\">" +
           std::to_string(i + 1) + "</td><td class=\"name\">" + HtmlText(Utf8(row.name)) +
           "</td><td class=\"name\">" + HtmlText(Utf8(row.board)) + "</td><td class=\"score\">" +
           WithThousands(static_cast<double>(row.score)) + "</td></tr>\n";
  }
  out += "</table>\n";
  if (!league.champions.empty()) {
    out += "<h2>League champions</h2>\n<table id=\"league-champions\">\n";
    out +=
        "<tr><th>Month</th><th class=\"name\">Champion</th><th class=\"name\">Board</th>"
        "<th class=\"score\">Score</th></tr>\n";
    for (const LeagueChampionRow& champion : league.champions)
      out += "<tr><td class=\"month\">" + HtmlText(champion.month) + "</td><td class=\"name\">" +
             HtmlText(Utf8(champion.name)) + "</td><td class=\"name\">" +
             HtmlText(Utf8(champion.board)) + "</td><td class=\"score\">" +
             WithThousands(static_cast<double>(champion.score)) + "</td></tr>\n";
    out += "</table>\n";
  }
  return out;
}

}  // namespace

std::string ScoresJson(const ScoresSnapshot& scores) {
  std::string out = "{\n";
  out += "  \"format\": " + std::to_string(kScoresJsonFormat) + ",\n";
  out += "  \"door\": {\"name\": \"Nibblet\", \"version\": " + JsonString(NIBBLET_VERSION) + "},\n";
  out += "  \"generated\": " + JsonString(Timestamp(scores.taken)) + ",\n";
  out += "  \"month\": " + JsonString(Utf8(scores.hallOfFame.currentMonth)) + ",\n";
  out += "  \"topTen\": [\n";
  for (int k = 0; k < formats::kHighScoreEntries; ++k) {
    const std::string& name = scores.topTen.names[k];
    out += "    {\"rank\": " + std::to_string(k + 1) + ", \"name\": " + JsonString(Utf8(name)) +
           ", \"score\": " + std::to_string(WholeScore(scores.topTen.scores[k])) +
           ", \"empty\": " + (EmptyEntry(name) ? "true" : "false") + "}" +
           (k + 1 < formats::kHighScoreEntries ? ",\n" : "\n");
  }
  out += "  ],\n";
  out += "  \"todayHigh\": {\"name\": " + JsonString(Utf8(scores.todayHighName)) +
         ", \"score\": " + std::to_string(WholeScore(scores.todayHighScore)) +
         ", \"empty\": " + (EmptyEntry(scores.todayHighName) ? "true" : "false") + "},\n";
  out += "  \"hallOfFame\": [\n";
  for (int m = 0; m < formats::kMonths; ++m) {
    const std::string& name = scores.hallOfFame.championNames[m];
    out += "    {\"month\": " + JsonString(text::kMonthNames[m]) +
           ", \"name\": " + JsonString(Utf8(name)) +
           ", \"score\": " + std::to_string(WholeScore(scores.hallOfFame.championScores[m])) +
           ", \"empty\": " + (EmptyChampion(name) ? "true" : "false") + "}" +
           (m + 1 < formats::kMonths ? ",\n" : "\n");
  }
  out += "  ],\n";
  out += "  \"league\": " + LeagueJson(scores.league) + "\n}\n";
  return out;
}

std::string ScoresHtml(const ScoresSnapshot& scores) {
  const std::string month = HtmlText(Utf8(scores.hallOfFame.currentMonth));
  std::string out =
      "<!DOCTYPE html>\n<html lang=\"en\">\n<head>\n<meta charset=\"utf-8\">\n"
      "<meta name=\"viewport\" content=\"width=device-width, initial-scale=1\">\n"
      "<title>Nibblet scores</title>\n<style>";
  out += kPageStyle;
  out += "</style>\n</head>\n<body>\n<main>\n<h1>Nibblet Top Ten</h1>\n";
  out += "<p>The month of " + month + ", as of " + HtmlText(Timestamp(scores.taken)) + "</p>\n";
  out += "<h2>This month's best</h2>\n<table id=\"top-ten\">\n";
  out +=
      "<tr><th class=\"rank\">#</th><th class=\"name\">Name</th>"
      "<th class=\"score\">Score</th></tr>\n";
  for (int k = 0; k < formats::kHighScoreEntries; ++k) {
    const std::string& name = scores.topTen.names[k];
    const char* rowClass =
        EmptyEntry(name) ? " class=\"empty\"" : (k == 0 ? " class=\"first\"" : "");
    out += std::string("<tr") + rowClass + "><td class=\"rank\">" + std::to_string(k + 1) +
           "</td><td class=\"name\">" + HtmlText(Utf8(name)) + "</td><td class=\"score\">" +
           WithThousands(scores.topTen.scores[k]) + "</td></tr>\n";
  }
  out += "</table>\n<h2>Today's high</h2>\n<table id=\"today-high\">\n";
  out += "<tr><td class=\"name\">" + HtmlText(Utf8(scores.todayHighName)) +
         "</td><td class=\"score\">" + WithThousands(scores.todayHighScore) + "</td></tr>\n";
  out += "</table>\n<h2>Hall of fame</h2>\n<table id=\"hall-of-fame\">\n";
  out += "<tr><th>Month</th><th class=\"name\">Champion</th><th class=\"score\">Score</th></tr>\n";
  for (int m = 0; m < formats::kMonths; ++m) {
    const std::string& name = scores.hallOfFame.championNames[m];
    out += std::string("<tr") + (EmptyChampion(name) ? " class=\"empty\"" : "") +
           "><td class=\"month\">" + text::kMonthNames[m] + "</td><td class=\"name\">" +
           HtmlText(Utf8(name)) + "</td><td class=\"score\">" +
           WithThousands(scores.hallOfFame.championScores[m]) + "</td></tr>\n";
  }
  out += "</table>\n";
  if (scores.league) out += LeagueHtml(*scores.league);
  out += "<footer>" + HtmlText(NIBBLET_TITLE) + "</footer>\n</main>\n</body>\n</html>\n";
  return out;
}

std::string WriteScorePages(const ScoresSnapshot& scores) {
  for (const auto& [file, contents] : {std::pair{kScoresHtmlFile, ScoresHtml(scores)},
                                       std::pair{kScoresJsonFile, ScoresJson(scores)}}) {
    const int error = os::ReplaceWholeFile(file, contents);
    if (error != 0)
      return "cannot write '" + os::HostPath(file) + "': " + std::strerror(error);
  }
  return {};
}

}  // namespace records
