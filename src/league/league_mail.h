// The league's files handed to the FidoNet-style mail and taken from it.
//
// Sending writes this board's file into data/league/ (written aside and
// renamed) and hands it on in the style the sysop chose: in a binkd-style
// outbound (BSO) a line with the file's absolute path in the flow file of
// each member, or of the hub (outbound/NNNNnnnn.flo, net and node in hex;
// another zone in outbound.ZZZ; a point in NNNNnnnn.pnt/0000PPPP.flo; .clo
// for crash), taken under the node's .bsy file as mailers do; or, for a
// file echo, a copy in the directory the tosser hatches from.
//
// Receiving reads the league files in the inbound: those from the members
// of this league, signed when the league has a password, for this month
// and newer than the one kept, replace the board's file in data/league/;
// every other is moved into the inbound's bad/ folder. Each one gets a
// line in the call log.
#pragma once

#include <string>
#include <vector>

#include "door/door.h"
#include "league/league_config.h"
#include "league/league_file.h"
#include "records/records.h"

namespace league {

// The flow file for `to` in the outbound `outbound` (a host path), whose
// own zone is `ourZone`.
std::string FlowFilePath(const std::string& outbound, int ourZone, const FtnAddress& to,
                         Flavour flavour);

struct MailReport {
  std::vector<std::string> lines;     // what was done, one line each, UTF-8
  std::vector<std::string> problems;  // what went wrong
  int accepted = 0;
  int rejected = 0;
};

// Writes this board's file and hands it (and, for a relaying board, the
// other boards' kept files) to the mail.
MailReport SendLeague(door::Door& door, records::Records& records, const LeagueConfig& config);
// Takes the league files that wait in the inbound.
MailReport ReceiveLeague(door::Door& door, const LeagueConfig& config);

// Why a league file cannot be taken ("" when it can): `name` is the name it
// arrived under, `kept` the files kept now.
std::string RefusalOf(const LeagueFileRead& read, std::string_view name, const LeagueConfig& config,
                      const std::vector<LeagueFile>& kept, int year, int month);

}  // namespace league
