#include "platform/files.h"

#include <dirent.h>
#include <fcntl.h>
#include <fnmatch.h>
#include <strings.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>

namespace platform {
namespace {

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

}  // namespace

std::string HostPath(std::string_view dosPath) {
  std::string path(dosPath);
  for (char& c : path)
    if (c == '\\') c = '/';
  std::string resolved;
  std::size_t start = 0;
  if (!path.empty() && path[0] == '/') {
    resolved = "/";
    start = 1;
  }
  while (start <= path.size()) {
    const auto end = path.find('/', start);
    std::string part =
        path.substr(start, end == std::string::npos ? std::string::npos : end - start);
    if (!part.empty() && part != "." && part != ".." && !EntryExists(resolved + part)) {
      for (const auto& name : DirectoryEntries(resolved.empty() ? "." : resolved)) {
        if (strcasecmp(name.c_str(), part.c_str()) == 0) {
          part = name;
          break;
        }
      }
    }
    resolved += part;
    if (end == std::string::npos) break;
    resolved += '/';
    start = end + 1;
  }
  return resolved;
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
  const std::string host = HostPath(pattern);
  if (host.find_first_of("*?") == std::string::npos) return EntryExists(host);
  auto [directory, name] = SplitLast(host);
  return !ListMatching(directory, name).empty();
}

bool DirExists(std::string_view path) {
  struct stat info {};
  return stat(HostPath(path).c_str(), &info) == 0 && S_ISDIR(info.st_mode);
}

int MakeDirectory(std::string_view path) {
  return mkdir(HostPath(path).c_str(), 0777) == 0 ? 0 : errno;
}

int DeleteFile(std::string_view path) {
  return unlink(HostPath(path).c_str()) == 0 ? 0 : errno;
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
  const int fd = open(HostPath(dosPath).c_str(), flags, 0666);
  if (fd < 0) {
    error = errno;
    return std::nullopt;
  }
  error = 0;
  return OpenFile(fd);
}

OpenFile::OpenFile(OpenFile&& other) noexcept : fd_(other.fd_) {
  other.fd_ = -1;
}

OpenFile& OpenFile::operator=(OpenFile&& other) noexcept {
  if (this != &other) {
    Close();
    fd_ = other.fd_;
    other.fd_ = -1;
  }
  return *this;
}

OpenFile::~OpenFile() {
  Close();
}

int OpenFile::ReadAt(std::int64_t offset, std::span<std::uint8_t> bytes) {
  std::size_t done = 0;
  while (done < bytes.size()) {
    const auto got = pread(fd_, bytes.data() + done, bytes.size() - done, offset + done);
    if (got < 0 && errno == EINTR) continue;
    if (got < 0) return errno;
    if (got == 0) return EIO;
    done += static_cast<std::size_t>(got);
  }
  return 0;
}

int OpenFile::WriteAt(std::int64_t offset, std::span<const std::uint8_t> bytes) {
  std::size_t done = 0;
  while (done < bytes.size()) {
    const auto put = pwrite(fd_, bytes.data() + done, bytes.size() - done, offset + done);
    if (put < 0 && errno == EINTR) continue;
    if (put < 0) return errno;
    done += static_cast<std::size_t>(put);
  }
  return 0;
}

std::int64_t OpenFile::Size() const {
  struct stat info {};
  return fstat(fd_, &info) == 0 ? static_cast<std::int64_t>(info.st_size) : -1;
}

int OpenFile::Close() {
  if (fd_ < 0) return 0;
  const int result = close(fd_) == 0 ? 0 : errno;
  fd_ = -1;
  return result;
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
  const int fd = open(HostPath(dosPath).c_str(), O_WRONLY | O_APPEND | O_CREAT | O_CLOEXEC, 0666);
  if (fd < 0) return errno;
  struct stat info {};
  const off_t sizeBefore = fstat(fd, &info) == 0 ? info.st_size : -1;
  int error = 0;
  std::size_t done = 0;
  while (done < contents.size()) {
    const ssize_t n = write(fd, contents.data() + done, contents.size() - done);
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) {
      error = n < 0 ? errno : EIO;
      break;
    }
    done += static_cast<std::size_t>(n);
  }
  if (error != 0 && done > 0 && sizeBefore >= 0) {
    // Best effort: the error is what the caller hears about.
    [[maybe_unused]] const int cut = ftruncate(fd, sizeBefore);
  }
  if (close(fd) != 0 && error == 0) error = errno;
  return error;
}

int WriteWholeFile(std::string_view dosPath, std::string_view contents) {
  int error = 0;
  auto file = OpenFile::Open(dosPath, OpenFile::Mode::kCreateTruncate, error);
  if (!file) return error;
  error =
      file->WriteAt(0, {reinterpret_cast<const std::uint8_t*>(contents.data()), contents.size()});
  const int closed = file->Close();
  return error != 0 ? error : closed;
}

}  // namespace platform
