#include "door/session_start.h"

#include <array>
#include <iostream>

#include "door/console_output.h"
#include "door/supervision.h"
#include "door/text_file_reader.h"
#include "platform/cp437.h"
#include "platform/files.h"

namespace door {
namespace {

constexpr std::size_t kLogonNameLength = 30;

// The BBS type words the configuration file may name, with their drop files.
struct BbsType {
  std::string_view word;
  std::string_view dropFile;
};
constexpr std::array<BbsType, 7> kBbsTypes = {{
    {"GAP", "DOOR.SYS"},
    {"PCB", "PCBOARD.SYS"},
    {"SF", "SFDOORS.DAT"},
    {"RBBS", "DORINFO1.DEF"},
    {"WC", "CALLINFO.BBS"},
    {"TRIBBS", "TRIBBS.SYS"},
    {"WWIV", "CHAIN.TXT"},
}};

std::string UpperAscii(std::string text) {
  for (char& c : text)
    if (c >= 'a' && c <= 'z') c = static_cast<char>(c - 'a' + 'A');
  return text;
}

const std::string kBullet = platform::Cp437("■");

void LocalLine(Door& door, std::string_view text) {
  LocalWrite(door, text);
  LocalWrite(door, "\r\n");
}

// One line from the local keyboard, echoed on the local screen only.
std::string ReadLocalLine(Door& door, std::size_t maxLength) {
  std::string line;
  for (;;) {
    Flush(door);
    while (!door.console.KeyWaiting()) {
      CheckTermination(door);
      const int fd = door.console.InputFd();
      door.clock.WaitForInput({&fd, 1}, 60000);
      Flush(door);
    }
    const std::uint8_t key = ReadLocalKey(door);
    if (key == '\r') {
      LocalWrite(door, "\r\n");
      return line;
    }
    if ((key == 8 || key == 127) && !line.empty()) {
      line.pop_back();
      LocalWrite(door, "\b \b");
    } else if (key >= 32 && key != 127 && key != 255 && line.size() < maxLength) {
      line += static_cast<char>(key);
      LocalWriteChar(door, key);
    }
  }
}

void LocalLogon(Door& door) {
  LocalLine(door, kBullet + " Local Logon");
  if (!door.console.Interactive())
    StartUpFailure(door, kBullet + " ERROR: A local logon needs the local console's keyboard!");
  do {
    LocalWrite(door, kBullet + " Please enter your name: ");
    door.session.callerName = ReadLocalLine(door, kLogonNameLength);
  } while (door.session.callerName.empty());
}

}  // namespace

void StartUpFailure(Door& door, std::string_view message) {
  door.lastMessage = message;
  LocalWrite(door, "\a\a");
  LocalLine(door, message);
  if (!door.console.Interactive()) std::cerr << platform::Utf8FromCp437(message) << '\n';
  EndProgram(0);
}

void ReadDoorConfig(Door& door, const CommandLine& commandLine) {
  const auto& args = commandLine.arguments;
  if (args.empty())
    StartUpFailure(door, kBullet + " ERROR: Config file name not specified on command line!");
  const std::string& configName = args[0];
  int error = 0;
  const auto contents = platform::ReadWholeFile(configName, error);
  if (!contents)
    StartUpFailure(door, kBullet + " ERROR: Unable to open file '" + configName + "'!");

  auto& session = door.session;
  TextFileReader config(*contents);
  session.bbsType = config.ReadText();
  const std::string dropPath = config.ReadText();
  config.SkipLine();
  config.SkipLine();
  if (!config.ReadNumber(session.lockedRate))
    StartUpFailure(door, kBullet + " Error in configuration file '" + configName + "'!");

  if (args.size() > 1 && UpperAscii(args[1]) == "/L") {
    LocalLogon(door);
    return;
  }
  session.dropPath = dropPath;
  if (session.dropPath.empty() || session.dropPath.back() != '\\') session.dropPath += '\\';
  session.bbsType = UpperAscii(session.bbsType);
  const auto* type = std::find_if(kBbsTypes.begin(), kBbsTypes.end(),
                                  [&](const BbsType& t) { return t.word == session.bbsType; });
  if (type == kBbsTypes.end())
    StartUpFailure(
        door, kBullet + " Error in configuration--invalid BBS type '" + session.bbsType + "'!");
  StartUpFailure(door, kBullet + " ERROR: This version reads no " + std::string(type->dropFile) +
                           " yet; start the door with /L for a local logon!");
}

void DoorStartUp(Door& door, const CommandLine& commandLine, const LineOpener& openLine) {
  DetectMultitasker(door);
  ReadDoorConfig(door, commandLine);

  auto& session = door.session;
  if (commandLine.arguments.size() > 1) {
    std::int32_t irq = 0;
    std::string_view text = commandLine.arguments[1];
    while (!text.empty() && text.front() == ' ') text.remove_prefix(1);
    if (!ParseWholeNumber(text, irq)) irq = 0;
    if (irq < 0 || irq > 15) StartUpFailure(door, kBullet + " ERROR: Invalid Nonstandard IRQ!");
    session.irqNumber = static_cast<std::int16_t>(irq);
  }
  if (session.baudRate != 0 && openLine) door.line = openLine(door);

  const auto now = door.clock.Now();
  session.startHour = static_cast<std::int16_t>(now.hour);
  session.startMinute = static_cast<std::int16_t>(now.minute);
  session.startSecond = static_cast<std::int16_t>(now.second);

  door.output.textAttribute = 7;
  platform::SetWindow(door.screen, 1, platform::kScreenRows);
  platform::ClearWindow(door.screen, 7);
  platform::SetWindow(door.screen, 1, 23);
  DrawStatusLine(door, true);
}

}  // namespace door
