#include "records/player_db.h"

#include <algorithm>
#include <cerrno>
#include <cstddef>
#include <optional>
#include <string>
#include <string_view>
#include <utility>

#include "os/file_lock.h"
#include "os/files.h"
#include "os/program_end.h"
#include "records/busy_lock.h"
#include "formats/record_bytes.h"
#include "records/records.h"
#include "sysop/supervision.h"
#include "text/string_text.h"

namespace records {
namespace {

using os::OpenFile;

// The highest position a 16-bit recordNo can name.
constexpr std::int32_t kLastRecordNo = 32767;

constexpr LockedWriteRules kPlayerRules{.announce = false, .wait = true};

// Looks for the caller among records first..last (from 1) and makes the found
// record the current one, its recordNo set to where it really lies.
bool FindCaller(door::Door& door, Records& records, std::int32_t first, std::int32_t last) {
  bool found = false;
  std::int32_t n = first;
  formats::ScanRecords(formats::kPlayerFile, formats::kPlayerRecordSize, first - 1, last - first + 1,
              [&](std::span<const std::uint8_t> bytes) {
                formats::PlayerRecord candidate = formats::PlayerFromBytes(bytes.first<formats::kPlayerRecordSize>());
                if (!formats::SamePlayerName(candidate.name, door.session.callerName)) {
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
void WritePlayerInPlace(std::span<const std::uint8_t, formats::kPlayerRecordSize> bytes,
                        std::int16_t recordNo, std::string_view name) {
  int error = 0;
  auto opened = OpenFile::Open(formats::kPlayerFile, OpenFile::Mode::kReadWrite, error);
  if (!opened && error == ENOENT && recordNo == 0)
    opened = OpenFile::Open(formats::kPlayerFile, OpenFile::Mode::kReadWriteCreate, error);
  if (!opened && error == ENOENT) return;
  if (!opened) os::ThrowFileError("open", std::string(formats::kPlayerFile), error);
  const std::int64_t size = opened->Size();
  if (size < 0) os::ThrowFileError("read", std::string(formats::kPlayerFile), EIO);
  const std::int64_t count = size / static_cast<std::int64_t>(formats::kPlayerRecordSize);
  const std::int64_t offset = std::int64_t{recordNo} * static_cast<std::int64_t>(formats::kPlayerRecordSize);
  if (recordNo < 0 || recordNo > count) return;
  if (recordNo < count) {
    std::array<std::uint8_t, formats::kPlayerRecordSize> stored{};
    error = opened->ReadAt(offset, stored);
    if (error != 0) os::ThrowFileError("read", std::string(formats::kPlayerFile), error);
    if (!formats::SamePlayerName(formats::PlayerFromBytes(stored).name, name)) return;
  }
  error = opened->WriteAt(offset, bytes);
  if (error != 0) os::ThrowFileError("write", std::string(formats::kPlayerFile), error);
  error = opened->Close();
  if (error != 0) os::ThrowFileError("close", std::string(formats::kPlayerFile), error);
}

}  // namespace

std::int32_t CountPlayers(Records& records) {
  records.playerCount = formats::RecordsInFile(formats::kPlayerFile, formats::kPlayerRecordSize);
  return records.playerCount;
}

void SavePlayer(door::Door& door, const formats::PlayerRecord& record) {
  const auto bytes = formats::PlayerToBytes(record);
  const std::string name = record.name;
  LockedWrite(door, formats::kPlayerFile, kPlayerRules, [&] {
    const os::FileLock appendLock = HoldAppendLock(door);
    WritePlayerInPlace(bytes, record.recordNo, name);
  });
}

void NewPlayer(door::Door& door, Records& records, std::int32_t n) {
  formats::PlayerRecord record;  // a new record: every reserved byte 0
  const std::string& caller = door.session.callerName;
  record.name = caller.substr(0, std::min(caller.size(), formats::kPlayerNameCapacity));
  record.recordNo = static_cast<std::int16_t>(n);
  record.todayScore = 0;
  record.bestScore = 0;
  record.gamesToday = 0;
  record.gamesAllowed = 0;
  record.minutesLeft = sysop::MinutesLeft(door);
  record.lastPlayed = std::string(formats::kNeverPlayed);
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
  LockedWrite(door, formats::kPlayerFile, kPlayerRules, [&] {
    const os::FileLock appendLock = HoldAppendLock(door);
    const std::int32_t count = CountPlayers(records);
    if (count > searched && FindCaller(door, records, searched + 1, count)) {
      found = true;
      return;
    }
    if (count > kLastRecordNo)
      os::ThrowFileError("append to", std::string(formats::kPlayerFile), EFBIG);
    NewPlayer(door, records, count);
    const auto bytes = formats::PlayerToBytes(records.player);
    formats::WriteRecordAt(formats::kPlayerFile, count, bytes).ThrowIfFailed(formats::kPlayerFile);
  });
  if (!found) CountPlayers(records);
}

std::int64_t CallerLockOffset(std::string_view callerName) {
  // FNV-1a over the name as SamePlayerName compares it. 62 bits keep the
  // byte inside any offset a lock may name; two names meeting there are
  // as unlikely as anything on a disk.
  const std::string key = text::UpperText(
      text::TrimBlanks(callerName.substr(0, std::min(callerName.size(), formats::kPlayerNameCapacity))));
  std::uint64_t hash = 0xcbf29ce484222325ULL;
  for (const char c : key) {
    hash ^= static_cast<unsigned char>(c);
    hash *= 0x100000001b3ULL;
  }
  return static_cast<std::int64_t>(hash & 0x3FFFFFFFFFFFFFFFULL);
}

std::optional<os::FileLock> LockCaller(std::string_view callerName) {
  int error = 0;
  auto lock =
      os::FileLock::TryAcquireByte(kCallerLockFile, CallerLockOffset(callerName), error);
  if (!lock && error != 0) os::ThrowFileError("lock", std::string(kCallerLockFile), error);
  return lock;
}

}  // namespace records
