// The sysop's screen and keyboard. Keys arrive as the PC keyboard gives them
// (console::PcKey): an ordinary key as its character (CP437), a special key
// as its scan code.
#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <string>

#include "console/pc_keys.h"
#include "console/screen_cells.h"

namespace console {

class LocalConsole {
 public:
  virtual ~LocalConsole() = default;
  // False for a headless console: no screen is shown and no key ever comes.
  virtual bool Interactive() const = 0;
  // Shows the cells; called when the program is about to wait.
  virtual void Present(const ScreenCells& screen) = 0;
  virtual bool KeyWaiting() = 0;
  // The next key; none when none is waiting.
  virtual std::optional<PcKey> ReadKey() = 0;
  // Descriptor to poll for keys, or -1.
  virtual int InputFd() const = 0;
  virtual void Beep() = 0;
  // Hands the terminal over to another program and takes it back.
  virtual void Suspend() = 0;
  virtual void Resume() = 0;
  // Gives the terminal back in its original state; safe to call twice.
  virtual void Shutdown() = 0;
};

// ncursesw on the program's terminal when standard input and output are a
// terminal (and `allowTerminal`), else headless. Gives none, with `problem`
// set, when the terminal is smaller than 80 x 25.
std::unique_ptr<LocalConsole> OpenLocalConsole(bool allowTerminal, std::string& problem);
std::unique_ptr<LocalConsole> MakeHeadlessConsole();

}  // namespace console
