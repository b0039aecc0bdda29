#include "sysop/chat_mode.h"

#include <cstddef>
#include <vector>

#include "caller/ansi_sequences.h"
#include "door/console_output.h"
#include "sysop/key_wait.h"
#include "sysop/screen_replay.h"
#include "sysop/supervision.h"

namespace sysop {
namespace {

constexpr std::uint8_t kNul = 0;
constexpr std::uint8_t kBackspace = 8;
constexpr std::uint8_t kFormFeed = 12;
constexpr std::uint8_t kEnter = 13;

constexpr int kColumns = console::kScreenColumns;
// A row of the split screen holds 79 characters; the 80th starts a new row.
constexpr int kWrapColumn = 80;
constexpr int kDividerRow = 11;
constexpr int kTitleColumn = 33;

// One half of the split screen: its rows, its colour (on black), and the row
// typing goes on at after the half has scrolled.
struct ChatArea {
  int top;
  int bottom;
  int colour;
  int rowAfterScroll;
};
constexpr ChatArea kSysopArea{1, 10, console::kWhite, 5};
constexpr ChatArea kCallerArea{12, 21, console::kLightCyan, 16};
constexpr int kRowsKeptOnScroll = 4;

const ChatArea& AreaOf(ChatSide side) {
  return side == ChatSide::kSysop ? kSysopArea : kCallerArea;
}

struct SideCursor {
  ChatSide side;
  int column;
  int row;
};

// The chat's minute mark runs on the clock that never jumps, as the
// supervision's minutes do.
std::int64_t NowMs(door::Door& door) {
  return door.clock.MonotonicMs();
}

std::string OneChar(std::uint8_t c) {
  return std::string(1, static_cast<char>(c));
}

// A caller's byte that the local interpreter would act on (an escape that
// starts a sequence, a bell, a tab, a line feed, DEL) is shown as its glyph
// on both screens, so the caller can neither clear nor recolour the sysop's
// screen nor move either cursor. CR and BS are the chat's own; NUL shows
// nothing anyway.
bool ShownAsGlyph(std::uint8_t c) {
  return c != kNul && c != kEnter && c != kBackspace && caller::InterpreterControl(c);
}

// Writes chat text whose bytes are all to be seen: text the chat takes back
// from the screen may hold such glyphs.
void WriteChatText(door::Door& door, std::string_view text) {
  std::size_t plain = 0;
  for (std::size_t i = 0; i < text.size(); ++i) {
    const auto c = static_cast<std::uint8_t>(text[i]);
    if (!ShownAsGlyph(c)) continue;
    door::WriteText(door, text.substr(plain, i - plain));
    door::WriteGlyph(door, c);
    plain = i + 1;
  }
  door::WriteText(door, text.substr(plain));
}

// Waits, without spinning, until the sysop or the caller has typed
// something, and gives it with its side. Meanwhile a hang-up ends the call, a
// termination signal ends the program, and the status line's minutes are
// refreshed once a minute.
door::DoorKey WaitForChatInput(door::Door& door, std::int64_t& minuteMark) {
  WaitRequest request;
  request.wanted = [&door] { return KeyWaiting(door); };
  request.sysopKeys = true;
  request.flushEachTurn = true;
  request.watch.statusMark = &minuteMark;
  SupervisedWait(door, request);
  return *TakeKey(door);
}

// --- The split screen ---------------------------------------------------------

void DrawSplitScreen(door::Door& door) {
  door::WriteText(door, "\f");
  door::MoveCursor(door, 1, kDividerRow);
  door::SetColour(door, console::kYellow, console::kBlack);
  std::string divider;
  for (int column = 1; column <= kColumns; ++column) divider += static_cast<char>(0xCD);  // ═
  door::WriteText(door, divider);
  door::MoveCursor(door, kTitleColumn, kDividerRow);
  door::WriteText(door, "[");
  door::SetColour(door, console::kLightGreen, console::kBlack);
  door::WriteText(door, " Chat Mode ");
  door::SetColour(door, console::kYellow, console::kBlack);
  door::WriteText(door, "]");
  door::MoveCursor(door, 1, 1);
  door::SetColour(door, console::kWhite, console::kBlack);
}

void NextRow(door::Door& door, SideCursor& cursor) {
  const ChatArea& area = AreaOf(cursor.side);
  cursor.column = 1;
  if (++cursor.row > area.bottom) {
    ScrollChatArea(door, cursor.side);
    cursor.row = area.rowAfterScroll;
  }
  door::MoveCursor(door, cursor.column, cursor.row);
}

void WrapToNextRow(door::Door& door, SideCursor& cursor, std::uint8_t c) {
  std::vector<std::uint8_t> rowsBuffer;
  door::SaveScreen(door, 1, cursor.row, kColumns, cursor.row, rowsBuffer);
  std::string line;
  for (int column = 1; column < kWrapColumn; ++column)
    line += static_cast<char>(rowsBuffer[static_cast<std::size_t>(column - 1) * 2]);
  std::string carried;
  WrapWord(door, line, carried, c);
  NextRow(door, cursor);
  WriteChatText(door, carried);
  cursor.column = static_cast<int>(carried.size()) + 1;
}

void TypeOnSide(door::Door& door, SideCursor& cursor, std::uint8_t c) {
  if (c == kEnter || (c == ' ' && cursor.column == kWrapColumn - 1)) {
    NextRow(door, cursor);
  } else if (c == kBackspace) {
    if (cursor.column != 1) {
      door::WriteText(door, "\b \b");
      --cursor.column;
    }
  } else if (cursor.column < kWrapColumn) {
    WriteChatText(door, OneChar(c));
    ++cursor.column;
  } else {
    WrapToNextRow(door, cursor, c);
  }
}

void SplitScreenChat(door::Door& door, std::int64_t& minuteMark) {
  DrawSplitScreen(door);
  SideCursor sysop{ChatSide::kSysop, 1, kSysopArea.top};
  SideCursor caller{ChatSide::kCaller, 1, kCallerArea.top};
  SideCursor* current = nullptr;
  for (;;) {
    // Each key types on the side it came from; the sysop's hot keys have
    // acted already and come to no side.
    const door::DoorKey key = WaitForChatInput(door, minuteMark);
    SideCursor* side = key.from == door::KeySource::kConsole ? &sysop : &caller;
    const std::uint8_t c = key.key.character;
    // A NUL shows nothing on either screen; counting it would put the side's
    // column out of step with its cursor.
    if (c == kFormFeed || c == kNul) continue;
    if (side != current) {
      current = side;
      door::SetColour(door, AreaOf(side->side).colour, console::kBlack);
      door::MoveCursor(door, side->column, side->row);
    }
    if (side == &sysop && c == console::kEsc) return;
    TypeOnSide(door, *side, c);
  }
}

// --- The line chat --------------------------------------------------------------

void LineChatChar(door::Door& door, std::uint8_t c) {
  if (c == kEnter) {
    door::WriteTextLine(door, "");
    door::WriteTextLine(door, "");
  } else if (c == ' ' || c == kBackspace) {
    door::WriteText(door, OneChar(c));
  } else {
    WrapLine(door, c);
  }
}

void LineChat(door::Door& door, std::int64_t& minuteMark) {
  door::SetColour(door, console::kLightMagenta, console::kBlack);
  door::WriteTextLine(door, "");
  door::WriteTextLine(door, "Chat mode entered..........");
  door::WriteTextLine(door, "");
  for (;;) {
    const door::DoorKey key = WaitForChatInput(door, minuteMark);
    const std::uint8_t c = key.key.character;
    if (key.from == door::KeySource::kConsole) {
      door::SetColour(door, console::kWhite, console::kBlack);
      if (c == 0) continue;  // a special key: nothing to type
      if (c == console::kEsc) break;
    } else {
      door::SetColour(door, console::kLightCyan, console::kBlack);
    }
    LineChatChar(door, c);
  }
  door.supervision.inChat = false;
  door::SetColour(door, console::kLightMagenta, console::kBlack);
  door::WriteTextLine(door, "");
  door::WriteTextLine(door, "Chat mode ended..........");
  Delay(door, 1000);
}

}  // namespace

void ScrollChatArea(door::Door& door, ChatSide side) {
  const ChatArea& area = AreaOf(side);
  std::vector<std::uint8_t> rowsBuffer;
  door::SaveScreen(door, 1, area.bottom - kRowsKeptOnScroll + 1, kColumns, area.bottom, rowsBuffer);
  door::MoveCursor(door, 1, area.top);
  for (int row = area.top; row <= area.bottom; ++row)
    door::WriteTextLine(door, caller::kAnsiEraseToLineEnd);
  door::MoveCursor(door, 1, area.top);
  door::SetColour(door, area.colour, console::kBlack);
  std::string kept;
  for (std::size_t cell = 0; cell < rowsBuffer.size(); cell += 2)
    kept += static_cast<char>(rowsBuffer[cell]);
  WriteChatText(door, kept);
}

void WrapWord(door::Door& door, std::string& line, std::string& carried, std::uint8_t c) {
  carried.clear();
  if (c == ' ') return;
  const std::size_t blank = line.rfind(' ');
  if (blank == std::string::npos) {
    door::WriteTextLine(door, "");
    carried = OneChar(c);
    return;
  }
  // Erases the last word and the blank before it.
  for (std::size_t n = line.size() - blank; n > 0; --n) door::WriteText(door, "\b \b");
  carried = line.substr(blank + 1) + OneChar(c);
  line.resize(blank);
}

void WrapLine(door::Door& door, std::uint8_t c) {
  const auto& screen = door.screen;
  if (screen.cursorColumn != kWrapColumn) {
    WriteChatText(door, OneChar(c));
    return;
  }
  const std::string line = screen.RowText(screen.cursorRow, 1, kWrapColumn - 1);
  int blankColumn = 0;
  for (int column = kWrapColumn - 1; column >= 2; --column) {
    if (line[static_cast<std::size_t>(column - 1)] == ' ') {
      blankColumn = column;
      break;
    }
  }
  if (blankColumn == 0) {
    WriteChatText(door, OneChar(c));
    return;
  }
  for (int n = kWrapColumn - 1 - blankColumn; n > 0; --n) door::WriteText(door, "\b \b");
  door::WriteTextLine(door, " ");
  WriteChatText(door, line.substr(static_cast<std::size_t>(blankColumn)));
  WriteChatText(door, OneChar(c));
}

void ChatMode(door::Door& door) {
  if (door.supervision.inChat || !door.SysopConsolePresent()) return;
  door.supervision.inChat = true;
  std::int64_t minuteMark = NowMs(door);
  const InterruptedScreen chatScreen = NoteInterruptedScreen(door);

  if (door.caller.Ansi() || ProbeAnsi(door)) {
    // A terminal that answered the probe understands the cursor moves and
    // colours the split screen is made of, whatever the drop file said.
    const door::ScopedAnsi ansi(door);
    SplitScreenChat(door, minuteMark);
    door.supervision.inChat = false;
  } else {
    LineChat(door, minuteMark);
  }

  ResumeAfterInterruption(door, chatScreen);
  DrawStatusLine(door, false);
}

}  // namespace sysop
