// Every end of a program goes through one path: an exception carrying the
// exit code, caught in main (and in tests), after which the door's exit
// handler runs once and the terminal is given back.
#pragma once

#include <functional>
#include <string>

namespace os {

struct ProgramEnd {
  int exitCode = 0;
};

// A fatal file error, the DOS run-time's "Runtime error N": the message names
// the operation, the file and the system's error; the exit code is errno.
struct FatalError {
  int exitCode = 1;
  std::string message;
};

// How a run ended: its exit code and, after a fatal or internal error, the
// message for the sysop.
struct RunOutcome {
  int exitCode = 0;
  std::string fatalMessage;
};

// Runs `body` and turns every way it can end (ProgramEnd, FatalError, any
// other exception) into an outcome, so main can clean up once.
RunOutcome RunUntilEnd(const std::function<void()>& body);

[[noreturn]] void ThrowFileError(const char* operation, const std::string& file, int error);

}  // namespace os
