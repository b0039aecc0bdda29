/*
 * Converts a player's record between its file bytes and a PlayerRecord, matches player names, and
 * reads player records by number from 1. Decoding keeps every byte in raw. Encoding starts from
 * raw, so bytes between the fields (45 to 48, for example) come back unchanged. ForEachPlayer
 * decodes records as ForEachRecord supplies them and hands each one on in turn.
 */
#include "formats/player_record.h"

#include <algorithm>
#include <cstddef>
#include <utility>

#include "formats/record_bytes.h"
#include "text/string_text.h"

namespace formats {
namespace {

constexpr std::size_t kRecordNoAt = 0;
constexpr std::size_t kNameAt = 2;
// The name field takes 31 bytes from 2, so the best score starts at 33.
constexpr std::size_t kBestScoreAt = 33;
constexpr std::size_t kTodayScoreAt = 39;
// The today score ends at 44; bytes 45 to 48 are carried only through raw.
constexpr std::size_t kGamesTodayAt = 49;
constexpr std::size_t kGamesAllowedAt = 51;
constexpr std::size_t kMinutesLeftAt = 53;
constexpr std::size_t kLastPlayedAt = 55;

}  // namespace

PlayerRecord PlayerFromBytes(std::span<const std::uint8_t, kPlayerRecordSize> bytes) {
  PlayerRecord record;
  record.recordNo = ReadS16At(bytes, kRecordNoAt);
  record.name = ReadCountedAt(bytes, kNameAt, kPlayerNameCapacity);
  record.bestScore = ReadRealAt(bytes, kBestScoreAt);
  record.todayScore = ReadRealAt(bytes, kTodayScoreAt);
  record.gamesToday = ReadS16At(bytes, kGamesTodayAt);
  record.gamesAllowed = ReadS16At(bytes, kGamesAllowedAt);
  record.minutesLeft = ReadS16At(bytes, kMinutesLeftAt);
  record.lastPlayed = ReadCountedAt(bytes, kLastPlayedAt, kLastPlayedCapacity);
  std::copy(bytes.begin(), bytes.end(), record.raw.begin());
  return record;
}

std::array<std::uint8_t, kPlayerRecordSize> PlayerToBytes(const PlayerRecord& record) {
  std::array<std::uint8_t, kPlayerRecordSize> bytes = record.raw;
  WriteS16At(bytes, kRecordNoAt, record.recordNo);
  WriteCountedAt(bytes, kNameAt, kPlayerNameCapacity, record.name);
  WriteRealAt(bytes, kBestScoreAt, record.bestScore);
  WriteRealAt(bytes, kTodayScoreAt, record.todayScore);
  WriteS16At(bytes, kGamesTodayAt, record.gamesToday);
  WriteS16At(bytes, kGamesAllowedAt, record.gamesAllowed);
  WriteS16At(bytes, kMinutesLeftAt, record.minutesLeft);
  WriteCountedAt(bytes, kLastPlayedAt, kLastPlayedCapacity, record.lastPlayed);
  return bytes;
}

// The caller's name is cut to 30 characters before trimming, so leading blanks count toward the
// 30. A 32-character name with two leading blanks loses its last two characters.
bool SamePlayerName(std::string_view storedName, std::string_view callerName) {
  // Blanks at either end never tell two players apart: records written
  // before drop-file names were trimmed may still hold them.
  return text::UpperText(text::TrimBlanks(storedName)) ==
         text::UpperText(text::TrimBlanks(
             callerName.substr(0, std::min(callerName.size(), kPlayerNameCapacity))));
}

void ReadPlayer(std::int32_t n, PlayerRecord& record) {
  std::array<std::uint8_t, kPlayerRecordSize> bytes{};
  // Record n from 1 is index n − 1. The subtraction is done in 64 bits, so it cannot overflow even
  // for the lowest int32 value.
  ReadRecordAt(kPlayerFile, std::int64_t{n} - 1, bytes).ThrowIfFailed(kPlayerFile);
  record = PlayerFromBytes(bytes);
}

bool TryReadPlayer(std::int32_t n, PlayerRecord& record) {
  std::array<std::uint8_t, kPlayerRecordSize> bytes{};
  const FileResult result = ReadRecordAt(kPlayerFile, std::int64_t{n} - 1, bytes);
  // Checked before ThrowIfFailed, so a record that is not there gives false instead of a fatal
  // error.
  if (result.missing) return false;
  result.ThrowIfFailed(kPlayerFile);
  record = PlayerFromBytes(bytes);
  return true;
}

void ForEachPlayer(std::int32_t most, const std::function<void(const PlayerRecord&)>& onPlayer) {
  // One record is reused for every callback. onPlayer gets a reference to it that is only good for
  // the length of that call.
  PlayerRecord record;
  ForEachRecord(kPlayerFile, kPlayerRecordSize, most, [&](std::span<const std::uint8_t> bytes) {
    record = PlayerFromBytes(bytes.first<kPlayerRecordSize>());
    onPlayer(record);
  });
}

}  // namespace formats
