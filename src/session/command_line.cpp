/*
 * Turns the door's words into a CommandLine: first the leading options, written as --name,
 * --name=value or --name value, then every remaining word as an argument. Parsing stops at the
 * first word that is not an option, or just after a bare "--". The first unknown option or bad
 * value sets error and returns at once, leaving arguments empty. ParseLineRequest checks the
 * --line value, and UsageText builds the help text from the BBS type table.
 */
#include "session/command_line.h"

#include <cstddef>

#include "session/drop_files.h"

namespace session {

CommandLine ParseCommandLine(const std::vector<std::string>& words) {
  CommandLine result;
  std::size_t i = 0;
  for (; i < words.size(); ++i) {
    const std::string& word = words[i];
    if (word == "--") {
      ++i;
      break;
    }
    // A word shorter than three characters or without a leading "--" ends the options and starts
    // the arguments. Examples are "/L", a configuration file name and "-x".
    if (word.size() < 3 || word.compare(0, 2, "--") != 0) break;
    std::string name = word.substr(2);
    std::optional<std::string> value;
    // The text after the first '=' is the value, even when it is empty: "--trace=" gives an empty
    // value and "--line=socket:3" gives "socket:3".
    if (const auto eq = name.find('='); eq != std::string::npos) {
      value = name.substr(eq + 1);
      name.resize(eq);
    }
    if (name == "help") {
      result.help = true;
    } else if (name == "version") {
      result.version = true;
    } else if (name == "check") {
      result.check = true;
    } else if (name == "line" || name == "charset" || name == "output" || name == "trace") {
      if (!value) {
        if (i + 1 >= words.size()) {
          result.error = "option --" + name + " needs a value";
          return result;
        }
        // The next word is taken as the value whatever it holds, so "--trace --help" names a trace
        // file "--help".
        value = words[++i];
      }
      if (name == "trace") {
        // Only reached with an empty value, from "--trace=" or from an empty next word.
        if (value->empty()) {
          result.error = "--trace needs a file name";
          return result;
        }
        result.trace = *value;
      } else if (name == "line") {
        const auto request = ParseLineRequest(*value);
        if (!request) {
          result.error = "--line must be stdio, socket:FD or a device path such as /dev/ttyS0";
          return result;
        }
        result.line = *request;
      } else if (name == "charset" && (*value == "cp437" || *value == "utf8")) {
        result.charset = *value == "utf8" ? caller::Charset::kUtf8 : caller::Charset::kCp437;
        result.charsetGiven = true;
      } else if (name == "output" && (*value == "lean" || *value == "literal")) {
        result.output = *value == "literal" ? caller::OutputMode::kLiteral : caller::OutputMode::kLean;
      } else {
        // Only charset and output can reach this branch, because trace and line were handled
        // above, so the message is chosen between those two.
        result.error = name == "charset" ? "--charset must be cp437 or utf8"
                                         : "--output must be lean or literal";
        return result;
      }
    } else {
      result.error = "unknown option --" + name;
      return result;
    }
  }
  // i is the first word not taken as an option, or the word after "--". For the words "--check",
  // "door.cfg", "/L" the arguments are "door.cfg" and "/L".
  result.arguments.assign(words.begin() + static_cast<std::ptrdiff_t>(i), words.end());
  return result;
}

std::optional<LineRequest> ParseLineRequest(const std::string& text) {
  LineRequest request;
  if (text == "stdio") {
    request.kind = LineKind::kStdio;
    return request;
  }
  // rfind starting at position 0 tests only whether the text begins with "socket:".
  if (text.rfind("socket:", 0) == 0) {
    const std::string number = text.substr(7);
    // Allowing at most nine digits keeps std::stoi within int, since 999999999 is below
    // 2147483647. A sign, a blank, or "socket:" with nothing after it is refused.
    if (number.empty() || number.size() > 9 ||
        number.find_first_not_of("0123456789") != std::string::npos)
      return std::nullopt;
    request.kind = LineKind::kSocket;
    request.socketFd = std::stoi(number);
    return request;
  }
  // Any text starting with '/' is accepted. Nothing here checks that the device exists.
  if (!text.empty() && text.front() == '/') {
    request.kind = LineKind::kDevice;
    request.device = text;
    return request;
  }
  // Relative paths such as "ttyS0", and any other word, give none.
  return std::nullopt;
}

std::string UsageText(const std::string& programName) {
  std::string bbsTypes;
  for (const BbsType& type : BbsTypes()) {
    std::string line = "  " + std::string(type.word);
    // Each type's word is padded, or cut, to 21 characters so that its drop file starts in column
    // 22, level with the option descriptions.
    line.resize(21, ' ');
    line += type.files[0].name;
    // A second drop file is named only when the type has one, as in "PCBOARD.SYS with USERS" for
    // PCB.
    if (!type.files[1].name.empty()) line += " with " + std::string(type.files[1].name);
    bbsTypes += line + "\n";
  }
  return "Usage: " + programName +
         " [options] CONFIG-FILE [/L | IRQ]\n"
         "\n"
         "  CONFIG-FILE        the door configuration file (BBS type, drop-file directory,\n"
         "                     two unused lines, locked port rate)\n"
         "  /L                 local logon: ask for a name at this console\n"
         "  IRQ                nonstandard IRQ of the serial port, 0-15\n"
         "\n"
         "BBS types (line 1 of the configuration file) and the drop file each reads:\n" +
         bbsTypes +
         "\n"
         "Options:\n"
         "  --line stdio       the caller is on standard input and output\n"
         "  --line socket:FD   the caller is on the inherited telnet socket FD\n"
         "  --line DEVICE      the caller is on this serial device\n"
         "  --charset utf8     send UTF-8 to the caller instead of CP437\n"
         "  --output literal   send an ANSI caller every byte, not only what changed\n"
         "  --trace FILE       append every byte to and from the caller, with times, to\n"
         "                     FILE (for a garbled screen; it holds all the caller types)\n"
         "  --check            report what a call would find (the drop file, the line,\n"
         "                     whether data/ can be written) and start no call\n"
         "  --help             show this text\n"
         "  --version          show the program title and build date\n";
}

}  // namespace session
