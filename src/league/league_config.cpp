/*
 * Reads, checks, writes and shows the league configuration. SetLeagueKey is the one place where a
 * value is checked and stored; ParseLeagueConfig calls it for each line of the file, and it also
 * takes the sysop's typed values. ReadLeagueConfig wraps parsing with the file's presence and any
 * read error. ConfigFields gives the keys in one order, so LeagueConfigText and LeagueConfigShown
 * list the same fields. MissingForSending and MissingForReceiving tell whether a read
 * configuration is enough to act on.
 */
#include "league/league_config.h"

#include <cerrno>
#include <cstring>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "console/cp437.h"
#include "os/files.h"
#include "text/string_text.h"

namespace league {
namespace {

std::string Trimmed(std::string_view text) {
  return std::string(text::TrimBlanks(text));
}

// Addresses are joined by single spaces in the vector's order; an empty list gives an empty text,
// which ParseLeagueConfig then skips as unset.
std::string AddressesText(const std::vector<FtnAddress>& addresses) {
  std::string text;
  for (const FtnAddress& a : addresses) text += (text.empty() ? "" : " ") + AddressText(a);
  return text;
}

// kNone gives an empty text, so the written file holds a blank outbound value that reads back as
// unset.
std::string OutboundText(const LeagueConfig& config) {
  switch (config.outboundStyle) {
    case OutboundStyle::kBinkdOutbound:
      return "binkd-outbound " + config.outboundDirectory;
    case OutboundStyle::kFileEcho:
      return "file-echo " + config.outboundDirectory;
    case OutboundStyle::kNone:
      break;
  }
  return "";
}

// Only a leading '/' is required; a line end is refused because the value must be written on one
// line of the file.
bool AbsoluteDirectory(std::string_view text) {
  return !text.empty() && text.front() == '/' && text.find('\n') == std::string_view::npos;
}

}  // namespace

// Each branch trims the typed text first and returns "" only after storing the value; a refused
// value leaves that key of config as it was.
std::string SetLeagueKey(LeagueConfig& config, std::string_view key, std::string_view typed) {
  const std::string value = Trimmed(typed);
  if (key == "name" || key == "board") {
    // Names are converted to CP437 and cleaned to kLeagueTextCapacity, and a name that cleans down
    // to nothing is refused.
    const std::string cp437 = CleanName(console::Cp437(value), kLeagueTextCapacity);
    if (cp437.empty()) return std::string(key) + " takes a name of up to 40 characters";
    (key == "name" ? config.name : config.board) = cp437;
    return {};
  }
  if (key == "address" || key == "hub") {
    // Only hub can be cleared by a blank value; a blank address fails to parse and is refused.
    if (key == "hub" && value.empty()) {
      config.hub.reset();
      return {};
    }
    const auto address = ParseFtnAddress(value);
    if (!address)
      return std::string(key) + " takes an FTN address zone:net/node[.point], not '" + value + "'";
    (key == "address" ? config.address : config.hub) = *address;
    return {};
  }
  if (key == "members") {
    std::vector<FtnAddress> members;
    std::size_t at = 0;
    // Splits on single spaces, so runs of spaces give empty words, which are skipped. A repeated
    // address is kept once, in first-seen order: "1:2/3 1:2/3  1:2/4" gives two members.
    while (at < value.size()) {
      const std::size_t end = value.find(' ', at);
      const std::string_view word =
          std::string_view(value).substr(at, end == std::string::npos ? std::string::npos : end - at);
      at = end == std::string::npos ? value.size() : end + 1;
      if (word.empty()) continue;
      const auto address = ParseFtnAddress(word);
      if (!address)
        return "members takes FTN addresses zone:net/node[.point], not '" + std::string(word) + "'";
      bool known = false;
      for (const FtnAddress& m : members) known = known || m == *address;
      if (!known) members.push_back(*address);
    }
    // The whole list is replaced, and only when every word parsed; one bad address leaves the old
    // members untouched.
    config.members = members;
    return {};
  }
  if (key == "relay") {
    if (value != "yes" && value != "no") return "relay takes yes or no";
    config.relay = value == "yes";
    return {};
  }
  if (key == "outbound") {
    const std::size_t space = value.find(' ');
    const std::string style = value.substr(0, space);
    // The directory is everything after the first space, trimmed; with no space it is empty and so
    // fails AbsoluteDirectory.
    const std::string directory = space == std::string::npos ? "" : Trimmed(value.substr(space));
    if ((style != "binkd-outbound" && style != "file-echo") || !AbsoluteDirectory(directory))
      return "outbound takes 'binkd-outbound DIR' or 'file-echo DIR' with an absolute DIR";
    config.outboundStyle =
        style == "binkd-outbound" ? OutboundStyle::kBinkdOutbound : OutboundStyle::kFileEcho;
    config.outboundDirectory = directory;
    return {};
  }
  if (key == "flavour") {
    if (value != "flo" && value != "clo") return "flavour takes flo (normal) or clo (crash)";
    config.flavour = value == "clo" ? Flavour::kCrash : Flavour::kNormal;
    return {};
  }
  if (key == "inbound") {
    if (!AbsoluteDirectory(value)) return "inbound takes an absolute directory";
    config.inboundDirectory = value;
    return {};
  }
  if (key == "password") {
    // At most 64 characters with no line end or tab, so the password fits on one line of the file.
    if (value.size() > 64 || value.find_first_of("\r\n\t") != std::string::npos)
      return "the password takes up to 64 characters on one line";
    config.password = value;
    return {};
  }
  // An unknown key is refused, whether it comes from the sysop or from the file.
  return "no league key '" + std::string(key) + "'; the keys are " + std::string(kLeagueKeys);
}

// Stops at the first bad line and returns the configuration built so far, with problem naming that
// line, so callers must check problem before using the result.
LeagueConfig ParseLeagueConfig(std::string_view text, std::string& problem) {
  LeagueConfig config;
  problem.clear();
  bool inSection = false;
  std::size_t at = 0;
  int lineNo = 0;
  while (at < text.size()) {
    const std::size_t end = text.find('\n', at);
    // When no line end is left, the substr keeps the rest of the text, so a last line without '\n'
    // is still read.
    std::string line = Trimmed(text.substr(at, end == std::string_view::npos ? end : end - at));
    at = end == std::string_view::npos ? text.size() : end + 1;
    ++lineNo;
    // Removes a trailing carriage return, so a file with CRLF line ends parses the same as one
    // with LF.
    if (!line.empty() && line.back() == '\r') line = Trimmed(line.substr(0, line.size() - 1));
    if (line.empty() || line[0] == ';' || line[0] == '#') continue;
    if (line.front() == '[') {
      // Any section header switches reading on or off; only lines under [league] count, so other
      // sections are skipped whole.
      inSection = line == "[league]";
      continue;
    }
    if (!inSection) continue;
    const std::size_t equals = line.find('=');
    if (equals == std::string::npos) {
      problem = "line " + std::to_string(lineNo) + ": no '=' in '" + line + "'";
      return config;
    }
    const std::string key = Trimmed(line.substr(0, equals));
    const std::string value = Trimmed(line.substr(equals + 1));
    // A blank value is a key not set yet.
    if (value.empty()) continue;
    const std::string refused = SetLeagueKey(config, key, value);
    if (!refused.empty()) {
      problem = "line " + std::to_string(lineNo) + ": " + refused;
      return config;
    }
  }
  return config;
}

LeagueConfigRead ReadLeagueConfig() {
  LeagueConfigRead read;
  // A missing file is not a problem: missing is set and config left empty, which
  // ExchangeLeagueFiles treats as no league at all.
  if (!os::FileExists(kLeagueConfigFile)) {
    read.missing = true;
    return read;
  }
  int error = 0;
  const auto text = os::ReadWholeFile(kLeagueConfigFile, error);
  if (!text) {
    read.problem = "cannot read '" + os::HostPath(kLeagueConfigFile) +
                   "': " + std::strerror(error);
    return read;
  }
  std::string problem;
  // config is set only when parsing found no problem, so a partly read file is never returned as a
  // configuration.
  LeagueConfig config = ParseLeagueConfig(*text, problem);
  if (!problem.empty()) {
    read.problem = os::HostPath(kLeagueConfigFile) + ": " + problem;
    return read;
  }
  read.config = config;
  return read;
}

namespace {

// The configuration's keys with their values as the file holds them, in
// the file's order: one list for writing the file and for showing it.
std::vector<std::pair<std::string_view, std::string>> ConfigFields(const LeagueConfig& config) {
  return {
      {"name", console::Utf8FromCp437(config.name)},
      {"board", console::Utf8FromCp437(config.board)},
      {"address", config.address ? AddressText(*config.address) : ""},
      {"members", AddressesText(config.members)},
      {"hub", config.hub ? AddressText(*config.hub) : ""},
      {"relay", config.relay ? "yes" : "no"},
      {"outbound", OutboundText(config)},
      {"flavour", config.flavour == Flavour::kCrash ? "clo" : "flo"},
      {"inbound", config.inboundDirectory},
      {"password", config.password},
  };
}

}  // namespace

std::string LeagueConfigText(const LeagueConfig& config) {
  std::string text =
      "; Nibblet's InterBBS league, written by 'nibblet-admin DOOR-DIR league set'.\n"
      "[league]\n";
  // Values come from ConfigFields with names back in UTF-8; an unset field gives a "key = " line,
  // which parses back as unset.
  for (const auto& [key, value] : ConfigFields(config))
    text += std::string(key) + " = " + value + "\n";
  return text;
}

int WriteLeagueConfig(const LeagueConfig& config) {
  // The text replaces the file whole, synced and readable by its owner only; the result is 0 or an
  // errno value.
  return os::ReplaceWholeFile(kLeagueConfigFile, LeagueConfigText(config),
                                    os::ReplaceSync::kSynced,
                                    os::FileAccess::kOwnerOnly);
}

std::string MissingForSending(const LeagueConfig& config) {
  if (config.name.empty()) return "the league has no name (league set name ...)";
  if (config.board.empty()) return "this board has no name (league set board ...)";
  if (!config.address) return "this board has no address (league set address ...)";
  if (config.outboundStyle == OutboundStyle::kNone)
    return "the league has no outbound (league set outbound ...)";
  // A binkd outbound needs someone to address its files to, either members or a hub; a file echo
  // needs neither.
  if (config.outboundStyle == OutboundStyle::kBinkdOutbound && config.members.empty() &&
      !config.hub)
    return "the league has no members to send to (league set members ...)";
  return {};
}

std::string MissingForReceiving(const LeagueConfig& config) {
  if (config.name.empty()) return "the league has no name (league set name ...)";
  if (!config.address) return "this board has no address (league set address ...)";
  if (config.inboundDirectory.empty()) return "the league has no inbound (league set inbound ...)";
  return {};
}

std::string LeagueConfigShown(const LeagueConfig& config) {
  std::string shown;
  // value is a copy, so masking the password here does not touch ConfigFields' result; each key is
  // padded to ten columns.
  for (auto [key, value] : ConfigFields(config)) {
    // The password is never shown; the flavour says what it means.
    if (key == "password") value = value.empty() ? "not set" : "set";
    if (key == "flavour") value += config.flavour == Flavour::kCrash ? " (crash)" : " (normal)";
    shown += std::string(key) + std::string(10 - key.size(), ' ') +
             (value.empty() ? "(not set)" : value) + "\n";
  }
  return shown;
}

}  // namespace league
