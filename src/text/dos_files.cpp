#include "text/dos_files.h"

#include <cerrno>
#include <string>

#include "os/files.h"
#include "os/program_end.h"

namespace text {
namespace {

bool IsWildcardFree(std::string_view name) {
  return name.find_first_of("*?") == name.npos;
}

}  // namespace

void DeleteIfExists(std::string_view name) {
  if (!os::FileExists(name)) return;
  const int error = os::DeleteFile(name);
  // Another node may have removed the same file between the look and the
  // deletion; the file is gone either way, which is all that was asked.
  if (error == ENOENT && IsWildcardFree(name)) return;
  if (error != 0) os::ThrowFileError("delete", std::string(name), error);
}

}  // namespace text
