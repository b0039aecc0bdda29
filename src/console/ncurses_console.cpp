// The local console on the program's terminal, through ncursesw: the screen
// cells drawn with their CP437 glyphs and PC colours, keys turned into the
// PC keyboard's character and scan-code stream.
#include <curses.h>
#include <poll.h>
#include <sys/ioctl.h>
#include <unistd.h>

#include <algorithm>
#include <array>
#include <cstdint>
#include <cstring>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "console/cp437.h"
#include "console/key_decoder.h"
#include "console/local_console.h"
#include "console/pc_colours.h"
#include "os/signals.h"

namespace console {
namespace {

// Curses numbers its eight colours as ANSI does.
static_assert(COLOR_BLACK == 0 && COLOR_RED == 1 && COLOR_GREEN == 2 && COLOR_YELLOW == 3 &&
              COLOR_BLUE == 4 && COLOR_MAGENTA == 5 && COLOR_CYAN == 6 && COLOR_WHITE == 7);

// PC colour number (0-7) to curses colour.
short CursesColour(int pcColour) {
  return static_cast<short>(kAnsiDigitOfPcColour[static_cast<std::size_t>(pcColour & 7)]);
}

// How long the rest of a key's escape sequence may take to arrive after its
// Esc; a terminal sends a sequence in one write, so only a lone Esc waits
// this long.
constexpr int kEscapeWaitMs = 50;

// The terminal description's names for the keys the programs use: what this
// terminal says it sends is known besides the common families' sequences.
struct DescribedKey {
  const char* capability;
  std::uint8_t scanCode;
};

constexpr std::array<DescribedKey, 16> kDescribedKeys = {{
    {"kf1", scan::kF1},
    {"kf2", scan::kF2},
    {"kf3", scan::kF3},
    {"kf6", scan::kF6},
    {"kf7", scan::kF7},
    {"kf9", scan::kF9},
    {"kf10", scan::kF10},
    {"khome", scan::kHome},
    {"kcuu1", scan::kUp},
    {"kpp", scan::kPgUp},
    {"kcub1", scan::kLeft},
    {"kcuf1", scan::kRight},
    {"kend", scan::kEnd},
    {"kcud1", scan::kDown},
    {"knp", scan::kPgDn},
    {"kdch1", scan::kDel},
}};

// `text` cut into lines of at most `width` characters, at blanks where it
// can be (a word longer than a line is cut).
std::vector<std::string> WrapWords(std::string_view text, std::size_t width) {
  std::vector<std::string> lines;
  std::string line;
  std::size_t at = 0;
  while (at < text.size()) {
    const std::size_t end = std::min(text.find(' ', at), text.size());
    std::string_view word = text.substr(at, end - at);
    at = end + 1;
    while (!word.empty()) {
      const std::size_t room = line.empty() ? width : width - std::min(width, line.size() + 1);
      if (word.size() <= room) {
        if (!line.empty()) line += ' ';
        line += word;
        word = {};
      } else if (line.empty()) {
        lines.emplace_back(word.substr(0, width));
        word.remove_prefix(width);
      } else {
        lines.push_back(std::move(line));
        line.clear();
      }
    }
  }
  if (!line.empty()) lines.push_back(std::move(line));
  return lines;
}

class NcursesConsole final : public LocalConsole {
 public:
  NcursesConsole() {
    initscr();
    raw();
    noecho();
    nonl();
    // Keys are decoded here, not by curses, so that every terminal family's
    // sequences are known whatever the terminal description lists.
    keypad(stdscr, FALSE);
    nodelay(stdscr, TRUE);
    // Keys are read by the program when it is ready for them; curses need
    // not look for them (a system call every few rows) while it draws.
    typeahead(-1);
    meta(stdscr, TRUE);
    colours_ = has_colors();
    if (colours_) {
      start_color();
      brightColours_ = COLORS >= 16 && COLOR_PAIRS > 128;
      const int foregrounds = brightColours_ ? 16 : 8;
      for (int bg = 0; bg < 8; ++bg)
        for (int fg = 0; fg < foregrounds; ++fg)
          init_pair(static_cast<short>(PairOf(fg, bg)),
                    static_cast<short>(CursesColour(fg) + (fg & 8)), CursesColour(bg));
    }
    for (const auto& described : kDescribedKeys) {
      const char* sequence = tigetstr(described.capability);
      if (sequence != nullptr && sequence != reinterpret_cast<char*>(-1))
        decoder_.AddSequence(sequence, {0, described.scanCode});
    }
    shadow_.fill(0xFFFF);
    // A size change redraws at once, in whatever wait the program is.
    os::SetResizeAction([this] { Redraw(); });
  }
  ~NcursesConsole() override { Shutdown(); }

  bool Interactive() const override { return true; }

  void Present(const ScreenCells& screen) override {
    if (closed_) return;
    shown_ = screen;
    if (os::TakeResize()) FollowTerminalSize();
    Draw();
  }

  bool KeyWaiting() override {
    Pump();
    return decoder_.KeyWaiting();
  }

  int ReadKey() override {
    Pump();
    return decoder_.ReadKey();
  }

  int InputFd() const override { return closed_ ? -1 : STDIN_FILENO; }

  void Beep() override {
    if (!closed_) beep();
  }

  void Suspend() override {
    if (closed_) return;
    suspended_ = true;
    def_prog_mode();
    endwin();
  }

  void Resume() override {
    if (closed_) return;
    suspended_ = false;
    reset_prog_mode();
    // The terminal may have changed its size while another program had it.
    os::TakeResize();
    FollowTerminalSize();
    refresh();
  }

  void Shutdown() override {
    if (closed_) return;
    closed_ = true;
    os::SetResizeAction(nullptr);
    endwin();
  }

 private:
  int PairOf(int fg, int bg) const { return 1 + bg * 16 + (brightColours_ ? fg : (fg & 7)); }

  cchar_t CursesCell(std::uint8_t ch, std::uint8_t attr) const {
    const int fg = attr & 15;
    const int bg = (attr >> 4) & 7;
    attr_t flags = A_NORMAL;
    if ((fg & 8) && !brightColours_) flags |= A_BOLD;
    if (attr & 0x80) flags |= A_BLINK;
    wchar_t glyph[2] = {static_cast<wchar_t>(kCp437ToUnicode[ch]), 0};
    if (glyph[0] < 0x20) glyph[0] = L' ';
    cchar_t cell;
    setcchar(&cell, glyph, flags, colours_ ? static_cast<short>(PairOf(fg, bg)) : 0, nullptr);
    return cell;
  }

  // Shows the cells last presented: the whole 80 x 25 screen when the
  // terminal is large enough, else the message that says it is too small.
  void Draw() {
    if (LINES < kScreenRows || COLS < kScreenColumns) {
      ShowTooSmall();
      return;
    }
    if (tooSmallShown_) {
      tooSmallShown_ = false;
      shadow_.fill(0xFFFF);
      clear();
    }
    // Each run of changed cells goes to curses in one call: a whole screen
    // is drawn in 25 calls, not 2,000.
    std::array<cchar_t, kScreenColumns> run;
    for (int row = 1; row <= kScreenRows; ++row) {
      int runStart = 0;
      int runLength = 0;
      const auto addRun = [&] {
        if (runLength == 0) return;
        mvadd_wchnstr(row - 1, runStart - 1, run.data(), runLength);
        runLength = 0;
      };
      for (int column = 1; column <= kScreenColumns; ++column) {
        const std::uint8_t ch = shown_.CharAt(column, row);
        const std::uint8_t attr = shown_.AttrAt(column, row);
        const std::uint16_t cell = static_cast<std::uint16_t>(ch | (attr << 8));
        auto& seen = shadow_[(row - 1) * kScreenColumns + (column - 1)];
        if (seen == cell) {
          addRun();
          continue;
        }
        seen = cell;
        if (runLength == 0) runStart = column;
        run[static_cast<std::size_t>(runLength++)] = CursesCell(ch, attr);
      }
      addRun();
    }
    curs_set(shown_.cursorVisible ? 1 : 0);
    move(shown_.cursorRow - 1, shown_.cursorColumn - 1);
    refresh();
  }

  // Called from a wait when the terminal changed its size: everything is
  // drawn again at the new size. Nothing while another program has the
  // terminal; Resume takes the size then.
  void Redraw() {
    if (closed_ || suspended_ || !os::TakeResize()) return;
    FollowTerminalSize();
    Draw();
  }

  // Takes the terminal's size as it is now, and forgets what was drawn.
  void FollowTerminalSize() {
    winsize size{};
    if (ioctl(STDOUT_FILENO, TIOCGWINSZ, &size) == 0 && size.ws_row > 0 && size.ws_col > 0)
      resizeterm(size.ws_row, size.ws_col);
    shadow_.fill(0xFFFF);
    tooSmallShown_ = false;
    clear();
  }

  // The message, whole: word-wrapped on as many rows as the terminal has.
  void ShowTooSmall() {
    if (!tooSmallShown_) {
      tooSmallShown_ = true;
      erase();
    }
    const std::string message = "This program needs a terminal of at least 80 x 25; this one is " +
                                std::to_string(COLS) + " x " + std::to_string(LINES) + ".";
    attrset(A_NORMAL);
    int row = 0;
    for (const std::string& line :
         WrapWords(message, static_cast<std::size_t>(std::max(COLS, 1)))) {
      if (row >= LINES) break;
      move(row, 0);
      clrtoeol();
      mvaddnstr(row++, 0, line.c_str(), COLS);
    }
    curs_set(0);
    refresh();
  }

  // Moves every character the terminal sent into the decoder. An escape
  // sequence left unfinished waits a moment for its rest, so it is never
  // split into an Esc and letters.
  void Pump() {
    if (closed_) return;
    for (;;) {
      wint_t key;
      int kind;
      while ((kind = get_wch(&key)) != ERR) {
        if (kind == KEY_CODE_YES) {
          if (key == KEY_RESIZE) {
            shadow_.fill(0xFFFF);
            clear();
          }
          continue;
        }
        decoder_.Feed(static_cast<char32_t>(key));
      }
      if (!decoder_.InSequence()) return;
      pollfd input{STDIN_FILENO, POLLIN, 0};
      if (poll(&input, 1, kEscapeWaitMs) <= 0) {
        decoder_.Lapse();
        return;
      }
    }
  }

  ScreenCells shown_;
  std::array<std::uint16_t, kScreenColumns * kScreenRows> shadow_{};
  TerminalKeyDecoder decoder_;
  bool colours_ = false;
  bool brightColours_ = false;
  bool tooSmallShown_ = false;
  bool suspended_ = false;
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

}  // namespace console
