// The door's command line: options in the usual --name value form first,
// then the design's arguments (the configuration file, then "/L" or an IRQ).
#pragma once

#include <optional>
#include <string>
#include <vector>

namespace door {

struct CommandLine {
  std::vector<std::string> arguments;  // what remains after the options
  std::string line;                    // --line: "", "stdio", "socket:FD" or a device
  std::string charset = "cp437";       // --charset: "cp437" or "utf8"
  bool help = false;
  bool version = false;
  std::string error;  // set when an option is unknown or lacks its value
};

CommandLine ParseCommandLine(const std::vector<std::string>& words);
std::string UsageText(const std::string& programName);

}  // namespace door
