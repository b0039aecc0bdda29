#include "formats/data_files.h"

#include <algorithm>
#include <cerrno>
#include <limits>
#include <string>
#include <vector>

#include "os/files.h"
#include "os/program_end.h"

namespace formats {

using os::OpenFile;

void FileResult::ThrowIfFailed(std::string_view file) const {
  if (tooShort)
    throw os::FatalError{error, "Runtime error " + std::to_string(error) + ": cannot read '" +
                                          std::string(file) +
                                          "': the file is too short for its record"};
  if (!Ok()) os::ThrowFileError(operation, std::string(file), error);
}

std::int32_t RecordsInFile(std::string_view file, std::size_t recordSize) {
  int error = 0;
  auto opened = OpenFile::Open(file, OpenFile::Mode::kReadOnly, error);
  if (!opened) return 0;
  const std::int64_t size = opened->Size();
  if (size < 0) os::ThrowFileError("read", std::string(file), EIO);
  error = opened->Close();
  if (error != 0) os::ThrowFileError("close", std::string(file), error);
  const std::int64_t count = size / static_cast<std::int64_t>(recordSize);
  return static_cast<std::int32_t>(
      std::min<std::int64_t>(count, std::numeric_limits<std::int32_t>::max()));
}

FileResult ReadRecordAt(std::string_view file, std::int64_t index, std::span<std::uint8_t> record) {
  int error = 0;
  auto opened = OpenFile::Open(file, OpenFile::Mode::kReadOnly, error);
  if (!opened) return {"open", error, error == ENOENT};
  const auto size = static_cast<std::int64_t>(record.size());
  const std::int64_t offset = index * size;
  if (index < 0) return {"read", EINVAL, true};
  if (opened->Size() < offset + size) return {"read", EIO, true, true};
  std::vector<std::uint8_t> buffer(record.size());
  error = opened->ReadAt(offset, buffer);
  if (error != 0) return {"read", error, false};
  error = opened->Close();
  if (error != 0) return {"close", error, false};
  std::copy(buffer.begin(), buffer.end(), record.begin());
  return {};
}

bool ReadSingleRecord(std::string_view file, std::span<std::uint8_t> record, ShortFile shortFile) {
  const FileResult result = ReadRecordAt(file, 0, record);
  if (result.missing && (!result.tooShort || shortFile == ShortFile::kBeingCreated)) return false;
  result.ThrowIfFailed(file);
  return true;
}

std::int32_t ForEachRecord(std::string_view file, std::size_t recordSize, std::int32_t most,
                           const std::function<void(std::span<const std::uint8_t>)>& onRecord) {
  return ScanRecords(file, recordSize, 0, most, [&](std::span<const std::uint8_t> record) {
    onRecord(record);
    return true;
  });
}

std::int32_t ScanRecords(std::string_view file, std::size_t recordSize, std::int32_t first,
                         std::int32_t most,
                         const std::function<bool(std::span<const std::uint8_t>)>& onRecord) {
  int error = 0;
  auto opened = OpenFile::Open(file, OpenFile::Mode::kReadOnly, error);
  if (!opened) {
    if (error == ENOENT) return 0;
    os::ThrowFileError("open", std::string(file), error);
  }
  const std::int64_t size = opened->Size();
  if (size < 0) os::ThrowFileError("read", std::string(file), EIO);
  const auto record = static_cast<std::int64_t>(recordSize);
  const std::int64_t start = std::max(first, 0);
  const std::int64_t total = std::clamp<std::int64_t>(size / record - start, 0, std::max(most, 0));
  // About 64 KiB a read; no larger than the records to be read.
  const std::int64_t perRead =
      std::clamp<std::int64_t>(65536 / record, 1, std::max<std::int64_t>(total, 1));
  std::vector<std::uint8_t> buffer(static_cast<std::size_t>(perRead * record));
  std::int64_t done = 0;
  bool more = true;
  while (more && done < total) {
    const std::int64_t now = std::min(perRead, total - done);
    const std::span<std::uint8_t> chunk(buffer.data(), static_cast<std::size_t>(now * record));
    error = opened->ReadAt((start + done) * record, chunk);
    if (error != 0) {
      // A file cut short meanwhile ends the records; anything else is fatal.
      if (opened->Size() < (start + done + now) * record) break;
      os::ThrowFileError("read", std::string(file), error);
    }
    for (std::int64_t k = 0; more && k < now; ++k) {
      more = onRecord(chunk.subspan(static_cast<std::size_t>(k * record), recordSize));
      ++done;
    }
  }
  error = opened->Close();
  if (error != 0) os::ThrowFileError("close", std::string(file), error);
  return static_cast<std::int32_t>(done);
}

FileResult WriteRecordAt(std::string_view file, std::int64_t index,
                         std::span<const std::uint8_t> record) {
  if (index < 0) return {"write", EINVAL, false};
  int error = 0;
  auto opened = OpenFile::Open(file, OpenFile::Mode::kReadWriteCreate, error);
  if (!opened) return {"open", error, false};
  error = opened->WriteAt(index * static_cast<std::int64_t>(record.size()), record);
  if (error != 0) return {"write", error, false};
  error = opened->Close();
  if (error != 0) return {"close", error, false};
  return {};
}

FileResult ReplaceSingleRecord(std::string_view file, std::span<const std::uint8_t> record,
                               os::ReplaceSync sync) {
  std::string contents(record.begin(), record.end());
  int error = 0;
  if (const auto old = os::ReadWholeFile(file, error)) {
    if (old->size() > contents.size()) contents += old->substr(contents.size());
  } else if (error != ENOENT) {
    return {"open", error, false};
  }
  error = os::ReplaceWholeFile(file, contents, sync);
  if (error != 0) return {"write", error, false};
  return {};
}

}  // namespace formats
