// File-system queries with DOS rules (no regard to case; a directory counts),
// for names as the door's files and the sysop give them.
#pragma once

#include <string_view>

namespace text {

bool FileExists(std::string_view nameOrPattern);
bool DirExists(std::string_view path);
// Deletes the file when it exists; a failed deletion is fatal.
void DeleteIfExists(std::string_view name);

}  // namespace text
