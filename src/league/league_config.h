// The league's configuration, "league.cfg" in the door directory, which
// `nibblet-admin DOOR-DIR league set` writes. Its [league] section:
//
//   name = Dragon Cup                       the league's name, the same on every board
//   board = The Quiet Cellar                this board's name in the league's table
//   address = 21:1/100                      this board's FTN address
//   members = 21:1/101 21:1/102             the other boards, whose files are taken
//   hub = 21:1/1                            (optional) send to the hub alone
//   relay = no                              yes: pass the other boards' files on
//   outbound = binkd-outbound /var/spool/ftn/outbound     or: file-echo DIR
//   flavour = flo                           flo (normal) or clo (crash)
//   inbound = /var/spool/ftn/inbound        where the mailer or tosser leaves files
//   password = ...                          (optional) signs every file
//
// Texts are UTF-8 in the file and CP437 in memory. The file is written for
// its owner alone, since it may hold the password.
#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "league/league_file.h"

namespace league {

inline constexpr std::string_view kLeagueConfigFile = "league.cfg";

enum class OutboundStyle { kNone, kBinkdOutbound, kFileEcho };
enum class Flavour { kNormal, kCrash };

struct LeagueConfig {
  std::string name;   // CP437
  std::string board;  // CP437
  std::optional<FtnAddress> address;
  std::vector<FtnAddress> members;
  std::optional<FtnAddress> hub;
  bool relay = false;
  OutboundStyle outboundStyle = OutboundStyle::kNone;
  std::string outboundDirectory;
  Flavour flavour = Flavour::kNormal;
  std::string inboundDirectory;
  std::string password;
};

struct LeagueConfigRead {
  std::optional<LeagueConfig> config;  // nothing when the file is missing or wrong
  bool missing = false;                // no league.cfg: the board is in no league
  std::string problem;
};

LeagueConfigRead ReadLeagueConfig();
// Parses the file's text; "" in `problem` when it is right.
LeagueConfig ParseLeagueConfig(std::string_view text, std::string& problem);
std::string LeagueConfigText(const LeagueConfig& config);
// Written aside and renamed, for the owner alone. 0 or errno.
int WriteLeagueConfig(const LeagueConfig& config);

// Sets one key from the sysop's text (the password too); "" when done,
// otherwise why the value is refused.
std::string SetLeagueKey(LeagueConfig& config, std::string_view key, std::string_view value);
// The keys, for the sysop's help.
inline constexpr std::string_view kLeagueKeys =
    "name, board, address, members, hub, relay, outbound, flavour, inbound, password";

// What the league needs before it can send or receive: "" or what is missing.
std::string MissingForSending(const LeagueConfig& config);
std::string MissingForReceiving(const LeagueConfig& config);

// The configuration as the sysop reads it; the password is shown only as
// "set" or "not set".
std::string LeagueConfigShown(const LeagueConfig& config);

}  // namespace league
