// A board's league file: the month's top ten of one board, as it travels to
// the other boards of the league by FidoNet-style mail. It is outside input
// from another machine, so reading it is strict: a size limit, known keys
// each once, numbers in range, names cleaned as a drop file's are, and
// nothing in it is ever used as a path. The file is text, one key a line:
//
//   NIBBLET-LEAGUE 1
//   league Dragon Cup
//   board The Quiet Cellar
//   address 21:1/100
//   month 2026-12
//   sent 2026-12-14T23:05:12
//   score Ann Tester<TAB>12340
//   ...                          (up to ten score lines)
//   hmac 64 hex digits           (with a league password: HMAC-SHA256 of
//                                 every byte before this line)
//
// Lines end in LF; texts are code page 437 as the door's records hold them.
#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace league {

inline constexpr std::string_view kLeagueMagic = "NIBBLET-LEAGUE 1";
inline constexpr std::size_t kLeagueFileMaxBytes = 4096;
inline constexpr std::size_t kLeagueLineMaxBytes = 200;
inline constexpr std::size_t kLeagueEntries = 10;
inline constexpr std::size_t kLeaguePlayerNameCapacity = 30;  // as the player record holds
inline constexpr std::size_t kLeagueTextCapacity = 40;        // league and board names
inline constexpr long long kLeagueMaxScore = 9'000'000'000'000'000LL;

// A FidoNet-technology address, zone:net/node.point.
struct FtnAddress {
  int zone = 0;
  int net = 0;
  int node = 0;
  int point = 0;
  bool operator==(const FtnAddress&) const = default;
};

// "1:234/5", "21:1/100.0", "2:5020/1042.7"; nothing for anything else (a
// domain "@fidonet" included: the league names boards by their 4D address).
std::optional<FtnAddress> ParseFtnAddress(std::string_view text);
// "1:234/5" for a node, "1:234/5.7" for a point.
std::string AddressText(const FtnAddress& address);

struct LeagueEntry {
  std::string name;  // CP437, cleaned
  long long score = 0;
};

struct LeagueFile {
  std::string league;  // CP437, cleaned
  std::string board;   // CP437, cleaned
  FtnAddress address;
  int year = 0;
  int month = 0;                     // 1 to 12
  std::string sent;                  // YYYY-MM-DDTHH:MM:SS, compares as text
  std::vector<LeagueEntry> scores;   // at most kLeagueEntries
  std::string hmac;                  // "" when the file is not signed
  std::string signedPart;            // the bytes the hmac covers
};

struct LeagueFileRead {
  std::optional<LeagueFile> file;
  std::string problem;  // why there is no file: "line 3: unknown key 'foo'"
};

LeagueFileRead ReadLeagueFile(std::string_view bytes);

// The file's bytes; signed with HMAC-SHA256 when `password` is not empty.
std::string LeagueFileText(const LeagueFile& file, std::string_view password);

// True when the file carries an hmac line that `password` gives.
bool SignatureHolds(const LeagueFile& file, std::string_view password);

// A name cleaned as a drop file's caller name is: control bytes dropped,
// blanks trimmed, cut to `capacity` characters.
std::string CleanName(std::string_view text, std::size_t capacity);

// The file's name for a board: "NL", six characters of base 36 from a hash
// of the board's address, ".LGF" (8.3, upper case, the same on every
// member, so that a board's newer file replaces its older one everywhere).
std::string LeagueFileName(const FtnAddress& address);
// True for a name of that shape (any case).
bool IsLeagueFileName(std::string_view name);
// The pattern of those names for a directory listing.
inline constexpr std::string_view kLeagueFilePattern = "NL??????.LGF";

}  // namespace league
