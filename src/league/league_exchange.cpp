/*
 * Reads league.cfg afresh on every call and drives the league's work from it. LeagueStandingIfAny
 * returns nothing when the configuration is missing or unreadable. ExchangeLeagueFiles receives
 * first, when an inbound is set, then sends, then writes the bulletin from the standing computed
 * after receiving. It gathers every problem rather than stopping at the first.
 */
#include "league/league_exchange.h"

#include "league/league_config.h"
#include "league/league_mail.h"
#include "league/league_screen.h"
#include "league/league_table.h"

namespace league {

std::optional<records::LeagueStanding> LeagueStandingIfAny(door::Door& door,
                                                           records::Records& records) {
  const LeagueConfigRead read = ReadLeagueConfig();
  if (!read.config) return std::nullopt;
  return LeagueStandingNow(door, records, *read.config);
}

std::vector<std::string> ExchangeLeagueFiles(door::Door& door, records::Records& records) {
  const LeagueConfigRead read = ReadLeagueConfig();
  // No league.cfg means no league, so there is nothing to do and nothing to report.
  if (read.missing) return {};
  // An unreadable or wrong file is reported as the single problem, and nothing is exchanged.
  if (!read.config) return {read.problem};
  std::vector<std::string> problems;
  const LeagueConfig& config = *read.config;
  if (!config.inboundDirectory.empty()) {
    const MailReport received = ReceiveLeague(door, config);
    problems.insert(problems.end(), received.problems.begin(), received.problems.end());
  }
  // Sending runs whether or not receiving had problems; a bulletin result is kept as a problem
  // only when it is not empty.
  const MailReport sent = SendLeague(door, records, config);
  problems.insert(problems.end(), sent.problems.begin(), sent.problems.end());
  const std::string bulletin = WriteLeagueBulletin(LeagueStandingNow(door, records, config));
  if (!bulletin.empty()) problems.push_back(bulletin);
  return problems;
}

}  // namespace league
