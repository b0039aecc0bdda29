// The local console on the program's terminal, through ncursesw: the screen
// cells drawn with their CP437 glyphs and PC colours, keys turned into the
// PC keyboard's character and scan-code stream.
#include <curses.h>
#include <sys/ioctl.h>
#include <unistd.h>

#include <array>
#include <cstring>
#include <deque>
#include <string>

#include "platform/cp437.h"
#include "platform/local_console.h"

namespace platform {
namespace {

// PC colour number (0-7) to curses colour.
constexpr std::array<short, 8> kCursesColour = {COLOR_BLACK,  COLOR_BLUE, COLOR_GREEN,
                                                COLOR_CYAN,   COLOR_RED,  COLOR_MAGENTA,
                                                COLOR_YELLOW, COLOR_WHITE};

struct SpecialKey {
  int cursesKey;
  std::uint8_t scanCode;
};

constexpr std::array<SpecialKey, 16> kSpecialKeys = {{
    {KEY_F(1), scan::kF1},
    {KEY_F(2), scan::kF2},
    {KEY_F(3), scan::kF3},
    {KEY_F(6), scan::kF6},
    {KEY_F(7), scan::kF7},
    {KEY_F(9), scan::kF9},
    {KEY_F(10), scan::kF10},
    {KEY_HOME, scan::kHome},
    {KEY_UP, scan::kUp},
    {KEY_PPAGE, scan::kPgUp},
    {KEY_LEFT, scan::kLeft},
    {KEY_RIGHT, scan::kRight},
    {KEY_END, scan::kEnd},
    {KEY_DOWN, scan::kDown},
    {KEY_NPAGE, scan::kPgDn},
    {KEY_DC, scan::kDel},
}};

class NcursesConsole final : public LocalConsole {
 public:
  NcursesConsole() {
    set_escdelay(25);
    initscr();
    raw();
    noecho();
    nonl();
    keypad(stdscr, TRUE);
    nodelay(stdscr, TRUE);
    meta(stdscr, TRUE);
    if (has_colors()) {
      start_color();
      brightColours_ = COLORS >= 16 && COLOR_PAIRS > 128;
      const int foregrounds = brightColours_ ? 16 : 8;
      for (int bg = 0; bg < 8; ++bg)
        for (int fg = 0; fg < foregrounds; ++fg)
          init_pair(static_cast<short>(PairOf(fg, bg)),
                    static_cast<short>(kCursesColour[fg & 7] + (fg & 8)), kCursesColour[bg]);
    }
    shadow_.fill(0xFFFF);
  }
  ~NcursesConsole() override { Shutdown(); }

  bool Interactive() const override { return true; }

  void Present(const ScreenCells& screen) override {
    if (closed_) return;
    if (LINES < kScreenRows || COLS < kScreenColumns) {
      ShowTooSmall();
      return;
    }
    if (tooSmallShown_) {
      tooSmallShown_ = false;
      shadow_.fill(0xFFFF);
      clear();
    }
    for (int row = 1; row <= kScreenRows; ++row) {
      for (int column = 1; column <= kScreenColumns; ++column) {
        const std::uint8_t ch = screen.CharAt(column, row);
        const std::uint8_t attr = screen.AttrAt(column, row);
        const std::uint16_t cell = static_cast<std::uint16_t>(ch | (attr << 8));
        auto& seen = shadow_[(row - 1) * kScreenColumns + (column - 1)];
        if (seen == cell) continue;
        seen = cell;
        DrawCell(column, row, ch, attr);
      }
    }
    curs_set(screen.cursorVisible ? 1 : 0);
    move(screen.cursorRow - 1, screen.cursorColumn - 1);
    refresh();
  }

  bool KeyWaiting() override {
    Pump();
    return !pending_.empty();
  }

  int ReadKey() override {
    Pump();
    if (pending_.empty()) return -1;
    const int key = pending_.front();
    pending_.pop_front();
    return key;
  }

  int InputFd() const override { return closed_ ? -1 : STDIN_FILENO; }

  void Beep() override {
    if (!closed_) beep();
  }

  void Suspend() override {
    if (closed_) return;
    def_prog_mode();
    endwin();
  }

  void Resume() override {
    if (closed_) return;
    reset_prog_mode();
    shadow_.fill(0xFFFF);
    clear();
    refresh();
  }

  void Shutdown() override {
    if (closed_) return;
    closed_ = true;
    endwin();
  }

 private:
  int PairOf(int fg, int bg) const { return 1 + bg * 16 + (brightColours_ ? fg : (fg & 7)); }

  void DrawCell(int column, int row, std::uint8_t ch, std::uint8_t attr) {
    const int fg = attr & 15;
    const int bg = (attr >> 4) & 7;
    attr_t flags = A_NORMAL;
    if ((fg & 8) && !brightColours_) flags |= A_BOLD;
    if (attr & 0x80) flags |= A_BLINK;
    wchar_t glyph[2] = {static_cast<wchar_t>(kCp437ToUnicode[ch]), 0};
    if (glyph[0] < 0x20) glyph[0] = L' ';
    cchar_t cell;
    setcchar(&cell, glyph, flags, has_colors() ? static_cast<short>(PairOf(fg, bg)) : 0, nullptr);
    mvadd_wch(row - 1, column - 1, &cell);
  }

  void ShowTooSmall() {
    if (!tooSmallShown_) {
      tooSmallShown_ = true;
      erase();
    }
    const std::string message = "This program needs a terminal of at least 80 x 25; this one is " +
                                std::to_string(COLS) + " x " + std::to_string(LINES) + ".";
    attrset(A_NORMAL);
    mvaddnstr(0, 0, message.c_str(), COLS);
    refresh();
  }

  // Moves every key ncurses has into the PC key stream.
  void Pump() {
    if (closed_) return;
    wint_t key;
    int kind;
    while ((kind = get_wch(&key)) != ERR) {
      if (kind == KEY_CODE_YES)
        PushSpecial(static_cast<int>(key));
      else
        PushCharacter(key);
    }
  }

  void PushSpecial(int key) {
    if (key == KEY_RESIZE) {
      shadow_.fill(0xFFFF);
      clear();
      return;
    }
    if (key == KEY_BACKSPACE) {
      pending_.push_back(8);
      return;
    }
    if (key == KEY_ENTER) {
      pending_.push_back(13);
      return;
    }
    for (const auto& special : kSpecialKeys) {
      if (special.cursesKey == key) {
        pending_.push_back(0);
        pending_.push_back(special.scanCode);
        return;
      }
    }
  }

  void PushCharacter(wint_t key) {
    if (key == 27) {
      // Alt-D reaches us as Esc followed at once by d; a lone Esc has nothing after it.
      wint_t next;
      const int kind = get_wch(&next);
      if (kind == OK && (next == 'd' || next == 'D')) {
        pending_.push_back(0);
        pending_.push_back(scan::kAltD);
        return;
      }
      pending_.push_back(27);
      if (kind == KEY_CODE_YES)
        PushSpecial(static_cast<int>(next));
      else if (kind == OK)
        PushCharacter(next);
      return;
    }
    if (key == 127) {
      pending_.push_back(8);  // the PC's Backspace
      return;
    }
    if (key < 0x80) {
      pending_.push_back(static_cast<int>(key));
      return;
    }
    const int byte = Cp437FromUnicode(static_cast<char32_t>(key));
    if (byte > 0) pending_.push_back(byte);
  }

  std::array<std::uint16_t, kScreenColumns * kScreenRows> shadow_{};
  std::deque<int> pending_;
  bool brightColours_ = false;
  bool tooSmallShown_ = false;
  bool closed_ = false;
};

class HeadlessConsole final : public LocalConsole {
 public:
  bool Interactive() const override { return false; }
  void Present(const ScreenCells&) override {}
  bool KeyWaiting() override { return false; }
  int ReadKey() override { return -1; }
  int InputFd() const override { return -1; }
  void Beep() override {}
  void Suspend() override {}
  void Resume() override {}
  void Shutdown() override {}
};

}  // namespace

std::unique_ptr<LocalConsole> MakeHeadlessConsole() {
  return std::make_unique<HeadlessConsole>();
}

std::unique_ptr<LocalConsole> OpenLocalConsole(bool allowTerminal, std::string& problem) {
  if (!allowTerminal || !isatty(STDIN_FILENO) || !isatty(STDOUT_FILENO) ||
      getenv("TERM") == nullptr)
    return MakeHeadlessConsole();
  winsize size{};
  if (ioctl(STDOUT_FILENO, TIOCGWINSZ, &size) == 0 && size.ws_col > 0 &&
      (size.ws_col < kScreenColumns || size.ws_row < kScreenRows)) {
    problem = "the terminal is " + std::to_string(size.ws_col) + " x " +
              std::to_string(size.ws_row) + "; it must be at least 80 x 25";
    return nullptr;
  }
  return std::make_unique<NcursesConsole>();
}

}  // namespace platform
