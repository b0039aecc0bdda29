// Every end of a program goes through one path: an exception carrying the
// exit code, caught in main (and in tests), after which the door's exit
// handler runs once and the terminal is given back.
#pragma once

#include <string>

namespace platform {

struct ProgramEnd {
  int exitCode = 0;
};

// A fatal file error, the DOS run-time's "Runtime error N": the message names
// the operation, the file and the system's error; the exit code is errno.
struct FatalError {
  int exitCode = 1;
  std::string message;
};

[[noreturn]] void ThrowFileError(const char* operation, const std::string& file, int error);

}  // namespace platform
