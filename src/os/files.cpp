#include "os/files.h"

#include <dirent.h>
#include <fcntl.h>
#include <fnmatch.h>
#include <strings.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <climits>
#include <cstdlib>
#include <vector>

namespace os {
namespace {

FileFaultHook& FaultHook() {
  static FileFaultHook hook;
  return hook;
}

int FaultError(FileStep step, const std::string& hostPath) {
  return InjectedFault(step, hostPath).error;
}

// Writes all of `bytes` at `offset` (or, for offset -1, at the end of a file
// opened for appending), consulting the fault seam; gives the bytes written
// and 0 or errno.
std::pair<std::size_t, int> WriteAll(int fd, const std::string& hostPath, std::int64_t offset,
                                     std::span<const std::uint8_t> bytes) {
  const FileFault fault = InjectedFault(FileStep::kWrite, hostPath);
  const std::size_t limit =
      fault.error != 0 ? std::min(fault.bytesFirst, bytes.size()) : bytes.size();
  std::size_t done = 0;
  while (done < limit) {
    const ssize_t put = offset < 0 ? write(fd, bytes.data() + done, limit - done)
                                   : pwrite(fd, bytes.data() + done, limit - done,
                                            offset + static_cast<std::int64_t>(done));
    if (put < 0 && errno == EINTR) continue;
    if (put < 0) return {done, errno};
    if (put == 0) return {done, EIO};
    done += static_cast<std::size_t>(put);
  }
  return {done, fault.error};
}

std::vector<std::string> DirectoryEntries(const std::string& directory) {
  std::vector<std::string> names;
  DIR* dir = opendir(directory.empty() ? "." : directory.c_str());
  if (dir == nullptr) return names;
  while (dirent* entry = readdir(dir)) {
    std::string name = entry->d_name;
    if (name != "." && name != "..") names.push_back(std::move(name));
  }
  closedir(dir);
  return names;
}

bool EntryExists(const std::string& path) {
  struct stat info {};
  return lstat(path.c_str(), &info) == 0;
}

// Splits a host path into its directory part (with trailing '/', or empty) and last name.
std::pair<std::string, std::string> SplitLast(const std::string& path) {
  const auto slash = path.rfind('/');
  if (slash == std::string::npos) return {"", path};
  return {path.substr(0, slash + 1), path.substr(slash + 1)};
}

bool HasWildcard(std::string_view name) {
  return name.find_first_of("*?") != std::string_view::npos;
}

// The host path, and whether it exists: a component missing under its own
// spelling is looked for in its directory without regard to case. A
// pattern's component (with * or ?) is left for the caller to match.
std::string ResolveHostPath(std::string_view dosPath, bool& exists) {
  std::string path(dosPath);
  for (char& c : path)
    if (c == '\\') c = '/';
  std::string resolved;
  std::size_t start = 0;
  if (!path.empty() && path[0] == '/') {
    resolved = "/";
    start = 1;
  }
  exists = !path.empty();
  while (start <= path.size()) {
    const auto end = path.find('/', start);
    std::string part =
        path.substr(start, end == std::string::npos ? std::string::npos : end - start);
    if (!part.empty() && part != "." && part != ".." && !HasWildcard(part) &&
        !EntryExists(resolved + part)) {
      bool found = false;
      for (const auto& name : DirectoryEntries(resolved.empty() ? "." : resolved)) {
        if (strcasecmp(name.c_str(), part.c_str()) == 0) {
          part = name;
          found = true;
          break;
        }
      }
      exists = exists && found;
    }
    resolved += part;
    if (end == std::string::npos) break;
    resolved += '/';
    start = end + 1;
  }
  return resolved;
}

}  // namespace

std::string HostPath(std::string_view dosPath) {
  bool exists = false;
  return ResolveHostPath(dosPath, exists);
}

std::vector<std::string> ListMatching(std::string_view directory, std::string_view pattern) {
  std::vector<std::string> matches;
  const std::string dir = directory.empty() ? std::string() : HostPath(directory);
  const std::string wanted(pattern);
  for (const auto& name : DirectoryEntries(dir))
    if (fnmatch(wanted.c_str(), name.c_str(), FNM_CASEFOLD) == 0) matches.push_back(name);
  return matches;
}

bool FileExists(std::string_view pattern) {
  bool exists = false;
  const std::string host = ResolveHostPath(pattern, exists);
  if (!HasWildcard(host)) return exists;
  auto [directory, name] = SplitLast(host);
  return !ListMatching(directory, name).empty();
}

bool DirExists(std::string_view path) {
  struct stat info {};
  return stat(HostPath(path).c_str(), &info) == 0 && S_ISDIR(info.st_mode);
}

int MakeDirectory(std::string_view path) {
  const std::string host = HostPath(path);
  if (const int refused = FaultError(FileStep::kMakeDirectory, host)) return refused;
  return mkdir(host.c_str(), 0777) == 0 ? 0 : errno;
}

int DeleteFile(std::string_view path) {
  const std::string host = HostPath(path);
  if (const int refused = FaultError(FileStep::kDelete, host)) return refused;
  return unlink(host.c_str()) == 0 ? 0 : errno;
}

std::optional<OpenFile> OpenFile::Open(std::string_view dosPath, Mode mode, int& error) {
  int flags = O_CLOEXEC;
  switch (mode) {
    case Mode::kReadOnly:
      flags |= O_RDONLY;
      break;
    case Mode::kReadWrite:
      flags |= O_RDWR;
      break;
    case Mode::kCreateTruncate:
      flags |= O_RDWR | O_CREAT | O_TRUNC;
      break;
    case Mode::kReadWriteCreate:
      flags |= O_RDWR | O_CREAT;
      break;
  }
  std::string host = HostPath(dosPath);
  if (mode != Mode::kReadOnly) {
    error = FaultError(FileStep::kOpenForWriting, host);
    if (error != 0) return std::nullopt;
  }
  const int fd = open(host.c_str(), flags, 0666);
  if (fd < 0) {
    error = errno;
    return std::nullopt;
  }
  OpenFile file(fd, std::move(host));
  // A directory opens for reading on Linux; as a data file it is refused
  // here, before its size is taken for a file's.
  struct stat info {};
  if (fstat(fd, &info) == 0 && S_ISDIR(info.st_mode)) {
    error = EISDIR;
    return std::nullopt;
  }
  error = 0;
  return file;
}

int OpenFile::ReadAt(std::int64_t offset, std::span<std::uint8_t> bytes) {
  std::size_t done = 0;
  while (done < bytes.size()) {
    const auto got = pread(fd_.Get(), bytes.data() + done, bytes.size() - done, offset + done);
    if (got < 0 && errno == EINTR) continue;
    if (got < 0) return errno;
    if (got == 0) return EIO;
    done += static_cast<std::size_t>(got);
  }
  return 0;
}

int OpenFile::WriteAt(std::int64_t offset, std::span<const std::uint8_t> bytes) {
  if (offset < 0) return EINVAL;
  // The bytes this write covers, kept to be put back if it fails part-way.
  const std::int64_t sizeBefore = Size();
  std::vector<std::uint8_t> before;
  if (sizeBefore > offset) {
    before.resize(static_cast<std::size_t>(
        std::min<std::int64_t>(static_cast<std::int64_t>(bytes.size()), sizeBefore - offset)));
    if (ReadAt(offset, before) != 0) before.clear();
  }
  const auto [done, error] = WriteAll(fd_.Get(), hostPath_, offset, bytes);
  if (error != 0 && done > 0) {
    // Best effort: rewriting blocks the file already has needs no new space,
    // and the error is what the caller hears about.
    std::size_t restored = 0;
    while (restored < before.size()) {
      const auto put = pwrite(fd_.Get(), before.data() + restored, before.size() - restored,
                              offset + static_cast<std::int64_t>(restored));
      if (put < 0 && errno == EINTR) continue;
      if (put <= 0) break;
      restored += static_cast<std::size_t>(put);
    }
    if (sizeBefore >= 0 && offset + static_cast<std::int64_t>(done) > sizeBefore) {
      [[maybe_unused]] const int cut = ftruncate(fd_.Get(), sizeBefore);
    }
  }
  return error;
}

std::int64_t OpenFile::Size() const {
  struct stat info {};
  return fstat(fd_.Get(), &info) == 0 ? static_cast<std::int64_t>(info.st_size) : -1;
}

int OpenFile::Close() {
  return fd_.Close();
}

std::optional<std::string> ReadWholeFile(std::string_view dosPath, int& error) {
  auto file = OpenFile::Open(dosPath, OpenFile::Mode::kReadOnly, error);
  if (!file) return std::nullopt;
  const auto size = file->Size();
  std::string contents(size > 0 ? static_cast<std::size_t>(size) : 0, '\0');
  error = file->ReadAt(0, {reinterpret_cast<std::uint8_t*>(contents.data()), contents.size()});
  if (error != 0) return std::nullopt;
  return contents;
}

int AppendToFile(std::string_view dosPath, std::string_view contents) {
  const std::string host = HostPath(dosPath);
  if (const int refused = FaultError(FileStep::kOpenForWriting, host)) return refused;
  OwnedDescriptor fd(open(host.c_str(), O_WRONLY | O_APPEND | O_CREAT | O_CLOEXEC, 0666));
  if (!fd.Valid()) return errno;
  struct stat info {};
  const off_t sizeBefore = fstat(fd.Get(), &info) == 0 ? info.st_size : -1;
  auto [done, error] =
      WriteAll(fd.Get(), host, -1,
               {reinterpret_cast<const std::uint8_t*>(contents.data()), contents.size()});
  if (error != 0 && done > 0 && sizeBefore >= 0) {
    // Best effort: the error is what the caller hears about.
    [[maybe_unused]] const int cut = ftruncate(fd.Get(), sizeBefore);
  }
  const int closed = fd.Close();
  return error != 0 ? error : closed;
}

int WriteWholeFile(std::string_view dosPath, std::string_view contents) {
  int error = 0;
  auto file = OpenFile::Open(dosPath, OpenFile::Mode::kCreateTruncate, error);
  if (!file) return error;
  error =
      file->WriteAt(0, {reinterpret_cast<const std::uint8_t*>(contents.data()), contents.size()});
  const int closed = file->Close();
  if (error == 0) error = closed;
  // What a failed write left is neither the old file nor the new one.
  if (error != 0) unlink(HostPath(dosPath).c_str());
  return error;
}

int ReplaceWholeFile(std::string_view dosPath, std::string_view contents, ReplaceSync sync,
                     FileAccess access) {
  std::string target = HostPath(dosPath);
  struct stat info {};
  if (lstat(target.c_str(), &info) == 0 && S_ISLNK(info.st_mode)) {
    char real[PATH_MAX];
    if (realpath(target.c_str(), real) != nullptr) target = real;
  }
  struct stat old {};
  const bool replacing = stat(target.c_str(), &old) == 0 && S_ISREG(old.st_mode);
  // One name per process: two nodes replacing the same file never share it.
  const std::string scratch = target + "." + std::to_string(getpid()) + ".new";
  if (const int refused = FaultError(FileStep::kOpenForWriting, scratch)) return refused;
  const bool ownerOnly = access == FileAccess::kOwnerOnly;
  OwnedDescriptor fd(
      open(scratch.c_str(), O_RDWR | O_CREAT | O_TRUNC | O_CLOEXEC, ownerOnly ? 0600 : 0666));
  if (!fd.Valid()) return errno;
  if (ownerOnly) {
    // Whatever umask or an old file allowed: nobody else reads it, ever.
    if (fchmod(fd.Get(), 0600) != 0) {
      const int error = errno;
      unlink(scratch.c_str());
      return error;
    }
  } else if (replacing) {
    // The sysop's permissions and group stay (several BBS users may share
    // the files); an owner only root could give back is left as it comes.
    [[maybe_unused]] const int grouped = fchown(fd.Get(), static_cast<uid_t>(-1), old.st_gid);
    [[maybe_unused]] const int moded = fchmod(fd.Get(), old.st_mode & 07777);
  }
  auto [done, error] =
      WriteAll(fd.Get(), scratch, 0,
               {reinterpret_cast<const std::uint8_t*>(contents.data()), contents.size()});
  if (sync == ReplaceSync::kSynced) {
    if (error == 0) error = FaultError(FileStep::kSync, scratch);
    if (error == 0 && fdatasync(fd.Get()) != 0) error = errno;
  }
  const int closed = fd.Close();
  if (error == 0) error = closed;
  if (error == 0) error = FaultError(FileStep::kRename, target);
  if (error == 0 && rename(scratch.c_str(), target.c_str()) != 0) error = errno;
  if (error != 0) {
    unlink(scratch.c_str());
    return error;
  }
  if (sync == ReplaceSync::kSynced) SyncDirectoryOf(target);
  return 0;
}

int SyncDirectoryOf(std::string_view path) {
  const std::string hostPath = HostPath(path);
  const auto slash = hostPath.rfind('/');
  const std::string directory = slash == std::string::npos ? "." : hostPath.substr(0, slash + 1);
  if (const int refused = FaultError(FileStep::kSync, directory)) return refused;
  OwnedDescriptor dir(open(directory.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC));
  if (!dir.Valid()) return errno;
  // Some file systems cannot flush a directory; the rename has happened all the same.
  if (fsync(dir.Get()) != 0 && errno != EINVAL && errno != EROFS) return errno;
  return 0;
}

FileFaultHook SetFileFaultHook(FileFaultHook hook) {
  return std::exchange(FaultHook(), std::move(hook));
}

FileFault InjectedFault(FileStep step, const std::string& hostPath) {
  const FileFaultHook& hook = FaultHook();
  return hook ? hook(step, hostPath) : FileFault{};
}

}  // namespace os
