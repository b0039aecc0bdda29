#include "records/player_db.h"

#include <algorithm>
#include <cerrno>
#include <cstddef>
#include <optional>
#include <string>
#include <string_view>
#include <utility>

#include "platform/file_lock.h"
#include "platform/files.h"
#include "platform/program_end.h"
#include "records/busy_lock.h"
#include "records/record_bytes.h"
#include "records/records.h"
#include "sysop/supervision.h"
#include "text/string_text.h"

namespace records {
namespace {

using platform::OpenFile;

constexpr std::size_t kRecordNoAt = 0;
constexpr std::size_t kNameAt = 2;
constexpr std::size_t kBestScoreAt = 33;
constexpr std::size_t kTodayScoreAt = 39;
constexpr std::size_t kGamesTodayAt = 49;
constexpr std::size_t kGamesAllowedAt = 51;
constexpr std::size_t kMinutesLeftAt = 53;
constexpr std::size_t kLastPlayedAt = 55;

// The highest position a 16-bit recordNo can name.
constexpr std::int32_t kLastRecordNo = 32767;

constexpr LockedWriteRules kPlayerRules{.announce = false, .wait = true};

// Looks for the caller among records first..last (from 1) and makes the found
// record the current one, its recordNo set to where it really lies.
bool FindCaller(door::Door& door, Records& records, std::int32_t first, std::int32_t last) {
  bool found = false;
  std::int32_t n = first;
  ScanRecords(kPlayerFile, kPlayerRecordSize, first - 1, last - first + 1,
              [&](std::span<const std::uint8_t> bytes) {
                PlayerRecord candidate = PlayerFromBytes(bytes.first<kPlayerRecordSize>());
                if (!SamePlayerName(candidate.name, door.session.callerName)) {
                  ++n;
                  return true;
                }
                candidate.recordNo = static_cast<std::int16_t>(n - 1);
                records.player = std::move(candidate);
                found = true;
                return false;
              });
  return found;
}

// Rewrites the record at its recordNo, or appends it when recordNo is the
// next free position. A position that now holds another player, or lies
// beyond the end, means that the database was started again under this node
// (a month roll-over elsewhere): the record belongs to the closed month and
// is not written, so that nobody else's record is overwritten.
void WritePlayerInPlace(std::span<const std::uint8_t, kPlayerRecordSize> bytes,
                        std::int16_t recordNo, std::string_view name) {
  int error = 0;
  auto opened = OpenFile::Open(kPlayerFile, OpenFile::Mode::kReadWrite, error);
  if (!opened && error == ENOENT && recordNo == 0)
    opened = OpenFile::Open(kPlayerFile, OpenFile::Mode::kReadWriteCreate, error);
  if (!opened && error == ENOENT) return;
  if (!opened) platform::ThrowFileError("open", std::string(kPlayerFile), error);
  const std::int64_t size = opened->Size();
  if (size < 0) platform::ThrowFileError("read", std::string(kPlayerFile), EIO);
  const std::int64_t count = size / static_cast<std::int64_t>(kPlayerRecordSize);
  const std::int64_t offset = std::int64_t{recordNo} * static_cast<std::int64_t>(kPlayerRecordSize);
  if (recordNo < 0 || recordNo > count) return;
  if (recordNo < count) {
    std::array<std::uint8_t, kPlayerRecordSize> stored{};
    error = opened->ReadAt(offset, stored);
    if (error != 0) platform::ThrowFileError("read", std::string(kPlayerFile), error);
    if (!SamePlayerName(ReadCountedAt(stored, kNameAt, kPlayerNameCapacity), name)) return;
  }
  error = opened->WriteAt(offset, bytes);
  if (error != 0) platform::ThrowFileError("write", std::string(kPlayerFile), error);
  error = opened->Close();
  if (error != 0) platform::ThrowFileError("close", std::string(kPlayerFile), error);
}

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

bool SamePlayerName(std::string_view storedName, std::string_view callerName) {
  // Blanks at either end never tell two players apart: records written
  // before drop-file names were trimmed may still hold them.
  return text::UpperText(text::TrimBlanks(storedName)) ==
         text::UpperText(text::TrimBlanks(
             callerName.substr(0, std::min(callerName.size(), kPlayerNameCapacity))));
}

std::int32_t CountPlayers(Records& records) {
  records.playerCount = RecordsInFile(kPlayerFile, kPlayerRecordSize);
  return records.playerCount;
}

void ReadPlayer(std::int32_t n, PlayerRecord& record) {
  std::array<std::uint8_t, kPlayerRecordSize> bytes{};
  ReadRecordAt(kPlayerFile, std::int64_t{n} - 1, bytes).ThrowIfFailed(kPlayerFile);
  record = PlayerFromBytes(bytes);
}

void SavePlayer(door::Door& door, const PlayerRecord& record) {
  const auto bytes = PlayerToBytes(record);
  const std::string name = record.name;
  LockedWrite(door, kPlayerFile, kPlayerRules, [&] {
    const platform::FileLock appendLock = HoldAppendLock(door);
    WritePlayerInPlace(bytes, record.recordNo, name);
  });
}

void NewPlayer(door::Door& door, Records& records, std::int32_t n) {
  PlayerRecord record;  // a new record: every reserved byte 0
  const std::string& caller = door.session.callerName;
  record.name = caller.substr(0, std::min(caller.size(), kPlayerNameCapacity));
  record.recordNo = static_cast<std::int16_t>(n);
  record.todayScore = 0;
  record.bestScore = 0;
  record.gamesToday = 0;
  record.gamesAllowed = 0;
  record.minutesLeft = door::MinutesLeft(door);
  record.lastPlayed = std::string(kNeverPlayed);
  records.player = std::move(record);
}

void FindOrCreatePlayer(door::Door& door, Records& records) {
  // A file that is missing (or cannot be read) holds no players here; the
  // append below reports why it cannot be written.
  const std::int32_t searched = CountPlayers(records);
  if (searched > 0 && FindCaller(door, records, 1, searched)) return;
  // Not found: append under the operating-system lock, where the count
  // cannot change between taking it and writing the new record. Another node
  // may have added this very caller since the search; then that record is used.
  bool found = false;
  LockedWrite(door, kPlayerFile, kPlayerRules, [&] {
    const platform::FileLock appendLock = HoldAppendLock(door);
    const std::int32_t count = CountPlayers(records);
    if (count > searched && FindCaller(door, records, searched + 1, count)) {
      found = true;
      return;
    }
    if (count > kLastRecordNo)
      platform::ThrowFileError("append to", std::string(kPlayerFile), EFBIG);
    NewPlayer(door, records, count);
    const auto bytes = PlayerToBytes(records.player);
    WriteRecordAt(kPlayerFile, count, bytes).ThrowIfFailed(kPlayerFile);
  });
  if (!found) CountPlayers(records);
}

bool TryReadPlayer(std::int32_t n, PlayerRecord& record) {
  std::array<std::uint8_t, kPlayerRecordSize> bytes{};
  const FileResult result = ReadRecordAt(kPlayerFile, std::int64_t{n} - 1, bytes);
  if (result.missing) return false;
  result.ThrowIfFailed(kPlayerFile);
  record = PlayerFromBytes(bytes);
  return true;
}

void ForEachPlayer(std::int32_t most, const std::function<void(const PlayerRecord&)>& onPlayer) {
  PlayerRecord record;
  ForEachRecord(kPlayerFile, kPlayerRecordSize, most, [&](std::span<const std::uint8_t> bytes) {
    record = PlayerFromBytes(bytes.first<kPlayerRecordSize>());
    onPlayer(record);
  });
}

std::int64_t CallerLockOffset(std::string_view callerName) {
  // FNV-1a over the name as SamePlayerName compares it. 62 bits keep the
  // byte inside any offset a lock may name; two names meeting there are
  // as unlikely as anything on a disk.
  const std::string key = text::UpperText(
      text::TrimBlanks(callerName.substr(0, std::min(callerName.size(), kPlayerNameCapacity))));
  std::uint64_t hash = 0xcbf29ce484222325ULL;
  for (const char c : key) {
    hash ^= static_cast<unsigned char>(c);
    hash *= 0x100000001b3ULL;
  }
  return static_cast<std::int64_t>(hash & 0x3FFFFFFFFFFFFFFFULL);
}

std::optional<platform::FileLock> LockCaller(std::string_view callerName) {
  int error = 0;
  auto lock =
      platform::FileLock::TryAcquireByte(kCallerLockFile, CallerLockOffset(callerName), error);
  if (!lock && error != 0) platform::ThrowFileError("lock", std::string(kCallerLockFile), error);
  return lock;
}

}  // namespace records
