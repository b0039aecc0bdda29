// The door's command line: options in the usual --name value form first,
// then the design's arguments (the configuration file, then "/L" or an IRQ).
#pragma once

#include <optional>
#include <string>
#include <vector>

#include "caller/output_form.h"

namespace session {

// Where --line says the caller is; kFromDropFile when it is not given.
enum class LineKind { kFromDropFile, kStdio, kSocket, kDevice };

struct LineRequest {
  LineKind kind = LineKind::kFromDropFile;
  int socketFd = -1;   // kSocket
  std::string device;  // kDevice
};

struct CommandLine {
  std::vector<std::string> arguments;     // what remains after the options
  LineRequest line;                       // --line stdio | socket:FD | DEVICE
  caller::Charset charset = caller::Charset::kCp437;      // --charset cp437 | utf8
  bool charsetGiven = false;              // else the caller's terminal is asked
  caller::OutputMode output = caller::OutputMode::kLean;  // --output lean | literal
  bool help = false;
  bool version = false;
  // --check: report what a call would find, and start none.
  bool check = false;
  // --trace FILE: every byte to and from the caller, with times, into FILE.
  std::string trace;
  std::string error;  // set when an option is unknown or lacks its value
};

CommandLine ParseCommandLine(const std::vector<std::string>& words);
// "stdio", "socket:FD" (FD a descriptor number) or a device path beginning
// with "/"; none for anything else.
std::optional<LineRequest> ParseLineRequest(const std::string& text);
std::string UsageText(const std::string& programName);

}  // namespace session
