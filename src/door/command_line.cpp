#include "door/command_line.h"

namespace door {

CommandLine ParseCommandLine(const std::vector<std::string>& words) {
  CommandLine result;
  std::size_t i = 0;
  for (; i < words.size(); ++i) {
    const std::string& word = words[i];
    if (word == "--") {
      ++i;
      break;
    }
    if (word.size() < 3 || word.compare(0, 2, "--") != 0) break;
    std::string name = word.substr(2);
    std::optional<std::string> value;
    if (const auto eq = name.find('='); eq != std::string::npos) {
      value = name.substr(eq + 1);
      name.resize(eq);
    }
    if (name == "help") {
      result.help = true;
    } else if (name == "version") {
      result.version = true;
    } else if (name == "line" || name == "charset") {
      if (!value) {
        if (i + 1 >= words.size()) {
          result.error = "option --" + name + " needs a value";
          return result;
        }
        value = words[++i];
      }
      if (name == "line") {
        result.line = *value;
      } else if (*value == "cp437" || *value == "utf8") {
        result.charset = *value;
      } else {
        result.error = "--charset must be cp437 or utf8";
        return result;
      }
    } else {
      result.error = "unknown option --" + name;
      return result;
    }
  }
  result.arguments.assign(words.begin() + static_cast<std::ptrdiff_t>(i), words.end());
  return result;
}

std::string UsageText(const std::string& programName) {
  return "Usage: " + programName +
         " [options] CONFIG-FILE [/L | IRQ]\n"
         "\n"
         "  CONFIG-FILE        the door configuration file (BBS type, drop-file directory,\n"
         "                     two unused lines, locked port rate)\n"
         "  /L                 local logon: ask for a name at this console\n"
         "  IRQ                nonstandard IRQ of the serial port, 0-15\n"
         "\n"
         "Options:\n"
         "  --line stdio       the caller is on standard input and output\n"
         "  --line socket:FD   the caller is on the inherited telnet socket FD\n"
         "  --line DEVICE      the caller is on this serial device\n"
         "  --charset utf8     send UTF-8 to the caller instead of CP437\n"
         "  --help             show this text\n"
         "  --version          show the program title and build date\n";
}

}  // namespace door
