// The shared data files in the directory `data`: their names, their record
// sizes, and the transfer of one record per operation (open, position, one
// record, close; nothing held open between operations).
#pragma once

#include <cstddef>
#include <cstdint>
#include <functional>
#include <span>
#include <string_view>

#include "os/files.h"

namespace formats {

inline constexpr std::string_view kDataDirectory = "data";
inline constexpr std::string_view kPlayerFile = "data\\NIBBLET.DAT";
inline constexpr std::string_view kHighScoreFile = "data\\HighScor.Dat";
inline constexpr std::string_view kStatsFile = "data\\Stats.Dat";
inline constexpr std::string_view kHallOfFameFile = "data\\HallFame.Dat";
inline constexpr std::string_view kBusyLockFile = "data/busy.$$$";
// Held with an operating-system lock while players are counted and appended,
// so that two nodes never give two new players the same record number.
inline constexpr std::string_view kAppendLockFile = "data/nibblet.lck";
// There only while a month roll-over is under way: the new hall of fame (the
// champion crowned, the new month named) followed by the one it replaces. A
// roll-over cut short is finished from it by the next start.
inline constexpr std::string_view kMonthEndFile = "data/monthend.$$$";

inline constexpr std::size_t kPlayerRecordSize = 164;
inline constexpr std::size_t kHighScoreRecordSize = 510;
inline constexpr std::size_t kStatsRecordSize = 1269;
inline constexpr std::size_t kHallOfFameRecordSize = 596;

// The outcome of one file operation: the failed step and its system error.
struct FileResult {
  const char* operation = nullptr;  // "open", "read", "write", "close"
  int error = 0;
  // The file is missing or ends before the record.
  bool missing = false;
  // The file is there but ends before the record.
  bool tooShort = false;

  bool Ok() const { return error == 0; }
  // Ends the program with a fatal file error when the operation failed; a
  // file too short for the record is reported as such.
  void ThrowIfFailed(std::string_view file) const;
};

// The number of whole records in the file; 0 when it cannot be opened. A
// failure after it has been opened is fatal.
std::int32_t RecordsInFile(std::string_view file, std::size_t recordSize);

// Reads record `index` (from 0) into `record`, which is left alone on failure.
FileResult ReadRecordAt(std::string_view file, std::int64_t index, std::span<std::uint8_t> record);
// What a file of one record (statistics, hall of fame, high scores) that
// ends before its record is taken for.
enum class ShortFile {
  // A damaged file: fatal, so that the sysop restores it rather than finding
  // the settings quietly reset.
  kDamaged,
  // Missing: another node is creating it this very moment.
  kBeingCreated,
};
// Reads the record of a file of one record; false when the file is missing
// (or too short, as `shortFile` says), and the caller then writes its
// defaults. Any other failure is fatal.
bool ReadSingleRecord(std::string_view file, std::span<std::uint8_t> record, ShortFile shortFile);
// Hands the records of `file` from the first on, at most `most` of them, to
// `onRecord`, read in large sequential reads through one open; the records
// are those the file held when it was opened. The number handed over; 0 when
// the file is missing. Any other failure is fatal.
std::int32_t ForEachRecord(std::string_view file, std::size_t recordSize, std::int32_t most,
                           const std::function<void(std::span<const std::uint8_t>)>& onRecord);
// The same from record `first` (from 0) on, until `onRecord` gives false; the
// number of records handed over.
std::int32_t ScanRecords(std::string_view file, std::size_t recordSize, std::int32_t first,
                         std::int32_t most,
                         const std::function<bool(std::span<const std::uint8_t>)>& onRecord);
// Writes record `index` (from 0). A missing file is created: another node may
// have deleted it a moment ago, and the writer must not end over that.
FileResult WriteRecordAt(std::string_view file, std::int64_t index,
                         std::span<const std::uint8_t> record);

// Puts `record` in place of record 1 of a file of one record, the whole file
// at once (written beside it and renamed over it), so that a node reading it
// meanwhile finds the old record or the new one, never a piece of each.
// Bytes after the record, if the file has any, are carried over. A missing
// file is created.
FileResult ReplaceSingleRecord(std::string_view file, std::span<const std::uint8_t> record,
                               os::ReplaceSync sync = os::ReplaceSync::kSynced);

}  // namespace formats
