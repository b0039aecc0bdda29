/*
 * Parses and writes the league's exchange file: a magic first line, then "key value" lines with at
 * most ten score lines, and an optional closing hmac line over everything before it.
 * ReadLeagueFile checks sizes, keys, repeats and each value's form, and keeps the signed bytes so
 * SignatureHolds can recompute the HMAC with the password. LeagueFileText writes the same layout
 * and signs it when a password is given. ParseFtnAddress and AddressText convert addresses both
 * ways. LeagueFileName maps an address to a fixed-form file name, which IsLeagueFileName
 * recognises.
 */
#include "league/league_file.h"

#include <array>
#include <cstdint>
#include <cstdio>

#include "league/hmac_sha256.h"
#include "session/drop_files.h"
#include "text/string_text.h"

namespace league {
namespace {

// Digits only, no sign, no blanks; nothing when out of [least, most].
std::optional<long long> Digits(std::string_view text, long long least, long long most) {
  // At most 16 digits keeps the value below 10^16, so the accumulation cannot overflow a long
  // long.
  if (text.empty() || text.size() > 16) return std::nullopt;
  long long value = 0;
  for (const char c : text) {
    if (c < '0' || c > '9') return std::nullopt;
    value = value * 10 + (c - '0');
  }
  if (value < least || value > most) return std::nullopt;
  return value;
}

std::optional<int> SmallNumber(std::string_view text, int least, int most) {
  const auto value = Digits(text, least, most);
  if (!value) return std::nullopt;
  return static_cast<int>(*value);
}

bool TwoDigitsAt(std::string_view text, std::size_t at, int least, int most, int& out) {
  const auto value = SmallNumber(text.substr(at, 2), least, most);
  if (!value) return false;
  out = *value;
  return true;
}

// YYYY-MM: the year and the month.
bool ParseMonth(std::string_view text, int& year, int& month) {
  // The fixed length puts every field at a known position; the year must be 1980..9999 and the
  // month 1..12.
  if (text.size() != 7 || text[4] != '-') return false;
  const auto y = SmallNumber(text.substr(0, 4), 1980, 9999);
  if (!y) return false;
  year = *y;
  return TwoDigitsAt(text, 5, 1, 12, month);
}

// YYYY-MM-DDTHH:MM:SS with every field in range.
bool ValidSentTime(std::string_view text) {
  if (text.size() != 19 || text[4] != '-' || text[7] != '-' || text[10] != 'T' ||
      text[13] != ':' || text[16] != ':')
    return false;
  int year = 0, month = 0, value = 0;
  if (!ParseMonth(text.substr(0, 7), year, month)) return false;
  // The day is checked only against 1..31, whatever the month; value is just a scratch output for
  // the range checks.
  return TwoDigitsAt(text, 8, 1, 31, value) && TwoDigitsAt(text, 11, 0, 23, value) &&
         TwoDigitsAt(text, 14, 0, 59, value) && TwoDigitsAt(text, 17, 0, 59, value);
}

// Lower case only, matching what HexOf writes.
bool IsHexDigit(char c) {
  return (c >= '0' && c <= '9') || (c >= 'a' && c <= 'f');
}

enum class Key { kLeague, kBoard, kAddress, kMonth, kSent, kScore, kHmac };

struct KeyRow {
  std::string_view word;
  Key key;
};

// A row's index in this table also indexes seen in ReadLeagueFile, so the two must stay in step.
constexpr std::array<KeyRow, 7> kKeys{{
    {"league", Key::kLeague},
    {"board", Key::kBoard},
    {"address", Key::kAddress},
    {"month", Key::kMonth},
    {"sent", Key::kSent},
    {"score", Key::kScore},
    {"hmac", Key::kHmac},
}};

LeagueFileRead Refused(std::size_t line, const std::string& why) {
  return {std::nullopt, line == 0 ? why : "line " + std::to_string(line) + ": " + why};
}

}  // namespace

std::optional<FtnAddress> ParseFtnAddress(std::string_view text) {
  const std::size_t colon = text.find(':');
  const std::size_t slash = text.find('/');
  // The slash must come after the colon, and the point's dot is searched for only after the slash.
  if (colon == std::string_view::npos || slash == std::string_view::npos || slash < colon)
    return std::nullopt;
  const std::size_t dot = text.find('.', slash);
  FtnAddress address;
  // The zone starts at 1, while net, node and point start at 0, all at most 32767; an empty field
  // fails in Digits.
  const auto zone = SmallNumber(text.substr(0, colon), 1, 32767);
  const auto net = SmallNumber(text.substr(colon + 1, slash - colon - 1), 0, 32767);
  const auto node = SmallNumber(
      text.substr(slash + 1, dot == std::string_view::npos ? std::string_view::npos
                                                            : dot - slash - 1),
      0, 32767);
  if (!zone || !net || !node) return std::nullopt;
  address.zone = *zone;
  address.net = *net;
  address.node = *node;
  if (dot != std::string_view::npos) {
    const auto point = SmallNumber(text.substr(dot + 1), 0, 32767);
    if (!point) return std::nullopt;
    address.point = *point;
  }
  return address;
}

std::string AddressText(const FtnAddress& address) {
  std::string text = std::to_string(address.zone) + ":" + std::to_string(address.net) + "/" +
                     std::to_string(address.node);
  // Point 0 is left out, so 1:2/3.0 and 1:2/3 give the same text.
  if (address.point != 0) text += "." + std::to_string(address.point);
  return text;
}

std::string CleanName(std::string_view text, std::size_t capacity) {
  const std::string clean = session::CleanCallerName(text);
  std::string trimmed(text::TrimBlanks(clean));
  // The name is cut to capacity bytes and trimmed again, so a cut that ends on a blank leaves none
  // behind.
  if (trimmed.size() > capacity) trimmed = std::string(text::TrimBlanks(trimmed.substr(0, capacity)));
  return trimmed;
}

LeagueFileRead ReadLeagueFile(std::string_view bytes) {
  if (bytes.size() > kLeagueFileMaxBytes)
    return Refused(0, "larger than " + std::to_string(kLeagueFileMaxBytes) + " bytes");
  // Because the bytes end in '\n', every find below succeeds, so end is never npos.
  if (bytes.empty() || bytes.back() != '\n') return Refused(0, "does not end in a line end");
  LeagueFile file;
  std::array<bool, kKeys.size()> seen{};
  std::size_t at = 0;
  std::size_t lineNo = 0;
  bool signedSeen = false;
  while (at < bytes.size()) {
    const std::size_t end = bytes.find('\n', at);
    const std::string_view line = bytes.substr(at, end - at);
    ++lineNo;
    const std::size_t lineStart = at;
    at = end + 1;
    if (line.size() > kLeagueLineMaxBytes) return Refused(lineNo, "longer than 200 bytes");
    // The hmac line must be the last line, since anything after it would lie outside the signed
    // bytes.
    if (signedSeen) return Refused(lineNo, "a line after the hmac line");
    if (lineNo == 1) {
      if (line != kLeagueMagic) return Refused(1, "not a Nibblet league file of format 1");
      continue;
    }
    const std::size_t space = line.find(' ');
    if (space == std::string_view::npos) return Refused(lineNo, "no key and value");
    const std::string_view word = line.substr(0, space);
    const std::string_view value = line.substr(space + 1);
    const KeyRow* row = nullptr;
    // A linear search over the seven rows; row stays null for an unknown key.
    for (const KeyRow& k : kKeys)
      if (k.word == word) row = &k;
    if (!row) return Refused(lineNo, "unknown key");
    const auto index = static_cast<std::size_t>(row - kKeys.data());
    // score may repeat, up to kLeagueEntries lines, while every other key may appear only once.
    if (row->key != Key::kScore && seen[index]) return Refused(lineNo, "key given twice");
    seen[index] = true;
    switch (row->key) {
      case Key::kLeague:
      case Key::kBoard: {
        std::string& field = row->key == Key::kLeague ? file.league : file.board;
        field = CleanName(value, kLeagueTextCapacity);
        if (field.empty()) return Refused(lineNo, "an empty name");
        break;
      }
      case Key::kAddress: {
        const auto address = ParseFtnAddress(value);
        if (!address) return Refused(lineNo, "not an address zone:net/node[.point]");
        file.address = *address;
        break;
      }
      case Key::kMonth:
        if (!ParseMonth(value, file.year, file.month)) return Refused(lineNo, "not a month YYYY-MM");
        break;
      case Key::kSent:
        if (!ValidSentTime(value)) return Refused(lineNo, "not a time YYYY-MM-DDTHH:MM:SS");
        file.sent = std::string(value);
        break;
      case Key::kScore: {
        if (file.scores.size() >= kLeagueEntries) return Refused(lineNo, "more than ten scores");
        // The last tab splits the name from the score, so any earlier tab stays in the name until
        // CleanName.
        const std::size_t tab = value.rfind('\t');
        if (tab == std::string_view::npos) return Refused(lineNo, "no tab between name and score");
        LeagueEntry entry;
        entry.name = CleanName(value.substr(0, tab), kLeaguePlayerNameCapacity);
        if (entry.name.empty()) return Refused(lineNo, "an empty name");
        const auto score = Digits(value.substr(tab + 1), 0, kLeagueMaxScore);
        if (!score) return Refused(lineNo, "not a score from 0 to 9000000000000000");
        entry.score = *score;
        file.scores.push_back(entry);
        break;
      }
      case Key::kHmac:
        if (value.size() != 64) return Refused(lineNo, "not 64 hex digits");
        for (const char c : value)
          if (!IsHexDigit(c)) return Refused(lineNo, "not 64 hex digits");
        file.hmac = std::string(value);
        // The signed part is every byte before the hmac line exactly as received, so the check
        // does not depend on how the values were cleaned.
        file.signedPart = std::string(bytes.substr(0, lineStart));
        signedSeen = true;
        break;
    }
  }
  // Every key but score and hmac is required, so an unsigned file with no scores is still
  // accepted.
  for (const KeyRow& k : kKeys) {
    const auto index = static_cast<std::size_t>(&k - kKeys.data());
    if (!seen[index] && k.key != Key::kScore && k.key != Key::kHmac)
      return Refused(0, "no " + std::string(k.word) + " line");
  }
  return {file, {}};
}

std::string LeagueFileText(const LeagueFile& file, std::string_view password) {
  char month[16];
  std::snprintf(month, sizeof month, "%04d-%02d", file.year, file.month);
  std::string text = std::string(kLeagueMagic) + "\n";
  // Values are cleaned again as they are written, so the text meets the reader's rules; only the
  // first kLeagueEntries scores are written.
  text += "league " + CleanName(file.league, kLeagueTextCapacity) + "\n";
  text += "board " + CleanName(file.board, kLeagueTextCapacity) + "\n";
  text += "address " + AddressText(file.address) + "\n";
  text += std::string("month ") + month + "\n";
  text += "sent " + file.sent + "\n";
  for (std::size_t i = 0; i < file.scores.size() && i < kLeagueEntries; ++i)
    text += "score " + CleanName(file.scores[i].name, kLeaguePlayerNameCapacity) + "\t" +
            std::to_string(file.scores[i].score) + "\n";
  // The HMAC covers every line written so far, which is the same span ReadLeagueFile keeps as
  // signedPart.
  if (!password.empty()) text += "hmac " + HexOf(HmacSha256(password, text)) + "\n";
  return text;
}

bool SignatureHolds(const LeagueFile& file, std::string_view password) {
  // An unsigned file never holds, whatever the password.
  if (file.hmac.empty()) return false;
  return SameInConstantTime(HexOf(HmacSha256(password, file.signedPart)), file.hmac);
}

std::string LeagueFileName(const FtnAddress& address) {
  // FNV-1a over the address's text; 36^6 names, so two boards of one league
  // share a name only by a chance of about one in two thousand million.
  std::uint32_t hash = 2166136261u;
  for (const char c : AddressText(address)) {
    hash ^= static_cast<unsigned char>(c);
    hash *= 16777619u;
  }
  static constexpr char kDigits[] = "0123456789ABCDEFGHIJKLMNOPQRSTUVWXYZ";
  // 36^6 is 2176782336, which fits in uint32_t; the remainder's base-36 digits fill positions 7
  // down to 2, lowest digit last.
  std::uint32_t rest = hash % (36u * 36u * 36u * 36u * 36u * 36u);
  std::string name = "NL000000.LGF";
  // The loop ends after i is 2, because i then becomes 1 and fails the test, so the unsigned index
  // never wraps.
  for (std::size_t i = 7; i >= 2; --i) {
    name[i] = kDigits[rest % 36];
    rest /= 36;
  }
  return name;
}

bool IsLeagueFileName(std::string_view name) {
  if (name.size() != 12) return false;
  // The check ignores case, so a name that has been lowered still matches.
  const std::string upper = text::UpperText(name);
  if (upper.substr(0, 2) != "NL" || upper.substr(8) != ".LGF") return false;
  for (std::size_t i = 2; i < 8; ++i) {
    const char c = upper[i];
    if (!((c >= '0' && c <= '9') || (c >= 'A' && c <= 'Z'))) return false;
  }
  return true;
}

}  // namespace league
