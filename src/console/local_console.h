// The sysop's screen and keyboard. Keys arrive as the PC keyboard gives them:
// an ordinary key as its character (CP437), a special key as 0 followed by
// its scan code.
#pragma once

#include <cstdint>
#include <memory>
#include <string>

#include "console/screen_cells.h"

namespace console {

// PC keyboard scan codes of the special keys the programs know.
namespace scan {
// Ctrl-@: the PC gives a typed NUL as 0 with this scan code, so a 0 from
// the keyboard is always followed by a scan code.
inline constexpr std::uint8_t kCtrlAt = 0x03;
inline constexpr std::uint8_t kAltD = 0x20;
inline constexpr std::uint8_t kF1 = 0x3B;
inline constexpr std::uint8_t kF2 = 0x3C;
inline constexpr std::uint8_t kF3 = 0x3D;
inline constexpr std::uint8_t kF6 = 0x40;
inline constexpr std::uint8_t kF7 = 0x41;
inline constexpr std::uint8_t kF9 = 0x43;
inline constexpr std::uint8_t kF10 = 0x44;
inline constexpr std::uint8_t kHome = 0x47;
inline constexpr std::uint8_t kUp = 0x48;
inline constexpr std::uint8_t kPgUp = 0x49;
inline constexpr std::uint8_t kLeft = 0x4B;
inline constexpr std::uint8_t kRight = 0x4D;
inline constexpr std::uint8_t kEnd = 0x4F;
inline constexpr std::uint8_t kDown = 0x50;
inline constexpr std::uint8_t kPgDn = 0x51;
inline constexpr std::uint8_t kDel = 0x53;
}  // namespace scan

class LocalConsole {
 public:
  virtual ~LocalConsole() = default;
  // False for a headless console: no screen is shown and no key ever comes.
  virtual bool Interactive() const = 0;
  // Shows the cells; called when the program is about to wait.
  virtual void Present(const ScreenCells& screen) = 0;
  virtual bool KeyWaiting() = 0;
  // The next byte of the key stream; -1 when none is waiting.
  virtual int ReadKey() = 0;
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
