#include "text/dos_files.h"

#include <cerrno>
#include <string>

#include "platform/files.h"
#include "platform/program_end.h"

namespace text {
namespace {

bool IsWildcardFree(std::string_view name) {
  return name.find_first_of("*?") == name.npos;
}

}  // namespace

void DeleteIfExists(std::string_view name) {
  if (!platform::FileExists(name)) return;
  const int error = platform::DeleteFile(name);
  // Another node may have removed the same file between the look and the
  // deletion; the file is gone either way, which is all that was asked.
  if (error == ENOENT && IsWildcardFree(name)) return;
  if (error != 0) platform::ThrowFileError("delete", std::string(name), error);
}

}  // namespace text
