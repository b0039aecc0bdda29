// File steps with DOS rules (no regard to case; a directory counts), for
// names as the door's files and the sysop give them. The queries themselves
// are the platform's (os::FileExists, os::DirExists).
#pragma once

#include <string_view>

namespace text {

// Deletes the file when it exists; a failed deletion is fatal.
void DeleteIfExists(std::string_view name);

}  // namespace text
