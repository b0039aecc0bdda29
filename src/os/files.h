// DOS file services on Linux. Design names use backslashes and ignore case:
// "data\HighScor.Dat" finds data/HIGHSCOR.DAT; a new file is created with
// the spelling given. Failures come back as errno values; what is fatal is
// the caller's decision (see ThrowFileError).
#pragma once

#include <cstddef>
#include <cstdint>
#include <functional>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "os/owned_descriptor.h"

namespace os {

// The host path for a DOS-style path: backslashes turned into '/', and each
// component that exists in another case replaced by its spelling on disk.
std::string HostPath(std::string_view dosPath);

// True when an entry (file or directory) matches the name or pattern (* and
// ?, without regard to case).
bool FileExists(std::string_view pattern);
bool DirExists(std::string_view path);
// Names of the entries in `directory` (a DOS-style path, "" or "." for the
// current one) whose names match `pattern` without regard to case.
std::vector<std::string> ListMatching(std::string_view directory, std::string_view pattern);
// 0 on success, else errno.
int MakeDirectory(std::string_view path);
int DeleteFile(std::string_view path);
// Flushes the entries of the directory that holds the file `path` (a
// deletion or rename just made in it) to the disk, so that a step that
// follows never reaches the disk before it. 0 or errno.
int SyncDirectoryOf(std::string_view path);

// A file opened for one operation; closed when it goes out of scope.
class OpenFile {
 public:
  enum class Mode { kReadOnly, kReadWrite, kCreateTruncate, kReadWriteCreate };
  // Opens an existing file (kReadOnly, kReadWrite), creates or truncates one
  // (kCreateTruncate), or opens one and creates it when missing, never
  // truncating (kReadWriteCreate). Gives nothing and sets `error` on failure.
  static std::optional<OpenFile> Open(std::string_view dosPath, Mode mode, int& error);
  OpenFile(OpenFile&& other) noexcept = default;
  OpenFile& operator=(OpenFile&& other) noexcept = default;

  // Exactly `bytes.size()` bytes at `offset`; 0 or errno (EIO for a short read).
  int ReadAt(std::int64_t offset, std::span<std::uint8_t> bytes);
  // A write that fails part-way (a disk that fills up) puts back the bytes it
  // overwrote and cuts the file to its old size, so no torn record is left.
  int WriteAt(std::int64_t offset, std::span<const std::uint8_t> bytes);
  // Size in bytes, or -1.
  std::int64_t Size() const;
  // 0 or errno; later calls do nothing.
  int Close();
  int Descriptor() const { return fd_.Get(); }

 private:
  OpenFile(int fd, std::string hostPath) : fd_(fd), hostPath_(std::move(hostPath)) {}
  OwnedDescriptor fd_;
  std::string hostPath_;
};

// Whole-file helpers for small text and binary files.
std::optional<std::string> ReadWholeFile(std::string_view dosPath, int& error);
// Creates or truncates the file and writes it; a write that fails removes
// the file again rather than leave a piece of it. 0 or errno.
int WriteWholeFile(std::string_view dosPath, std::string_view contents);
// Puts a whole new file in place of the old one at once: written beside it,
// flushed to the disk, and renamed over it, so that a reader (another node,
// the BBS showing a bulletin) finds the old file or the new one, never a
// piece of either, and a failure or a stop at any step leaves the old file
// as it was. The new file keeps the old one's permissions, and a symbolic
// link keeps pointing where it pointed. The rename is flushed too, so that
// what follows it on the disk also follows it after a power cut. 0 or errno.
// kUnsynced leaves the flushing to the system: readers still find one whole
// file, but after a power cut the file may be found empty; for a file that
// is written often and rebuilt anyway.
// kOwnerOnly makes the file readable and writable by its owner alone,
// whatever the old one allowed (a file that holds a password).
enum class ReplaceSync { kSynced, kUnsynced };
enum class FileAccess { kAsBefore, kOwnerOnly };
int ReplaceWholeFile(std::string_view dosPath, std::string_view contents,
                     ReplaceSync sync = ReplaceSync::kSynced,
                     FileAccess access = FileAccess::kAsBefore);
// Adds `contents` at the end of the file, creating it when missing; 0 or
// errno. A write that fails part-way is cut off again, so the file never
// keeps a piece of it.
int AppendToFile(std::string_view dosPath, std::string_view contents);

// The seam through which tests make the disk fail: the hook is asked before
// every step that changes the disk and answers with the failure to give, as a
// full disk (ENOSPC) or a read-only file system (EROFS) would.
enum class FileStep { kOpenForWriting, kWrite, kSync, kRename, kDelete, kMakeDirectory };
struct FileFault {
  int error = 0;               // 0: the step goes ahead
  std::size_t bytesFirst = 0;  // for kWrite: bytes put down before the failure
};
using FileFaultHook = std::function<FileFault(FileStep step, const std::string& hostPath)>;
// Installs the hook (an empty one removes it); gives the one it replaces.
FileFaultHook SetFileFaultHook(FileFaultHook hook);
// What the hook says about a step; no fault when none is installed.
FileFault InjectedFault(FileStep step, const std::string& hostPath);

}  // namespace os
