#include "sysop/sysop_shell.h"

#include <cstdint>
#include <cstdlib>
#include <string_view>
#include <vector>

#include "door/console_output.h"
#include "sysop/screen_replay.h"
#include "sysop/supervision.h"

namespace sysop {
namespace {

constexpr std::string_view kReturnNotice = "Type EXIT to return to the door.....";

// The local terminal belongs to the shell between these two points, however
// the shell's run ends.
class TerminalHandedOver {
 public:
  explicit TerminalHandedOver(console::LocalConsole& console) : console_(console) {
    console_.Suspend();
  }
  ~TerminalHandedOver() { console_.Resume(); }
  TerminalHandedOver(const TerminalHandedOver&) = delete;
  TerminalHandedOver& operator=(const TerminalHandedOver&) = delete;

 private:
  console::LocalConsole& console_;
};

}  // namespace

std::string ShellProgram(const char* comspec, const char* shell) {
  if (comspec != nullptr && *comspec != '\0') return comspec;
  if (shell != nullptr && *shell != '\0') return shell;
  return "/bin/sh";
}

void RunSysopShell(door::Door& door) {
  if (!door.SysopConsolePresent()) return;
  const InterruptedScreen shellScreen = NoteInterruptedScreen(door);

  // The caller sees this for as long as the shell runs.
  door::SetColour(door, console::kYellow, console::kBlack);
  door::WriteTextLine(door, "");
  door::WriteTextLine(door, "Your sysop has dropped to DOS.....");

  // The notice leaves for the caller before the local screen changes: what
  // follows is the sysop's alone, and in lean output a flush would send it.
  Flush(door);
  door.output.textAttribute = console::kLightGrey;
  console::ClearWindow(door.screen, console::kLightGrey);
  door::LocalWrite(door, std::string(kReturnNotice) + "\r\n");
  door.console.Present(door.screen);
  if (door.programRunner) {
    // Bytes the caller sends meanwhile stay in the receive buffer: nothing
    // reads the line until the shell has ended.
    TerminalHandedOver handedOver(door.console);
    door.programRunner->Run(ShellProgram(std::getenv("COMSPEC"), std::getenv("SHELL")),
                            "\r\n" + std::string(kReturnNotice) + "\r\n");
  }

  ResumeAfterInterruption(door, shellScreen);
  DrawStatusLine(door, false);
  Flush(door);
}

}  // namespace sysop
