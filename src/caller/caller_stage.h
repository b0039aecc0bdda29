// The caller stage: the one place between the door and the caller's line.
// It owns the line, the model of the caller's terminal, whether that
// terminal has ANSI, the caller's charset and the output mode; everyone else
// asks it. It encodes what the door sends
// and decodes what the caller types back into the PC keys the local keyboard
// gives (caller/caller_keys.h). Output leaves here
// and only here, in one of two forms: the door's bytes as written (literal
// output, and every caller without ANSI), or, for an ANSI caller in lean
// output, the picture: at each flush only what changed on the door's screen
// cells since the last one, against the model of the caller's terminal.
// Either form is CP437 or UTF-8, as the caller's terminal wants. Every read
// of the line, every carrier test and every flush goes through here; the
// console operations and WaitKey are built on it. The stage decides nothing
// about the call: a flush that the caller holds with XOFF is reported to the
// door, whose flush watches the call meanwhile.
#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <string_view>

#include "caller/caller_keys.h"
#include "caller/caller_screen.h"
#include "caller/output_form.h"
#include "lines/caller_line.h"
#include "os/clock.h"
#include "lines/line_trace.h"
#include "console/screen_cells.h"

namespace caller {

// The caller's keys on their way from the line: the bytes decoded for the
// charset of the caller's terminal, then the terminal's key sequences turned
// into PC keys.
struct CallerKeys {
  Charset charset = Charset::kCp437;
  std::string partialKey;  // a UTF-8 key whose bytes have not all arrived
  CallerKeyDecoder keys;   // the caller's keys, decoded, not yet taken
};

// Whether the local interpreter acts on `byte` as a control rather than
// showing its glyph; such a byte reaches the caller unchanged.
bool IsControl(std::uint8_t byte);
// The bytes a caller with `charset` receives for CP437 text.
std::string Encode(Charset charset, std::string_view cp437);
// Feeds one byte from the line, arrived at `nowMs`, to the decoders; complete
// keys land in keys.keys.
void Decode(CallerKeys& keys, std::uint8_t byte, std::int64_t nowMs);

// What became of the output at a flush.
enum class CallerOutput {
  kSent,  // written (or given up for a line that cannot take it), nothing waits
  kHeld,  // the caller holds it with XOFF: it is still queued
};

class CallerStage {
 public:
  // The stage draws its pictures from the door's screen cells, and leaves
  // the caller in the door's colour (`doorColour`) at the end; it only reads
  // them. The clock times the lapse of a key sequence left unfinished.
  CallerStage(os::Clock& clock, const console::ScreenCells& screen,
              const std::uint8_t& doorColour);
  CallerStage(const CallerStage&) = delete;
  CallerStage& operator=(const CallerStage&) = delete;

  // --- The call's set-up ---------------------------------------------------
  // Takes the caller's line of a remote session; whatever the caller's
  // terminal shows, the first picture draws it all.
  void Attach(std::unique_ptr<lines::CallerLine> line);
  // The sysop's trace (--trace): a line attached from now on passes every
  // byte to and from the caller through it. Without one the line is
  // attached as it is and nothing is traced.
  void TraceTo(std::unique_ptr<lines::LineTrace> trace) { trace_ = std::move(trace); }
  // Lets the line go (closing it as its owner would) and leaves the stage
  // without one.
  void Detach();
  bool HasLine() const { return line_ != nullptr; }
  // Sets the charset of the caller's terminal for both directions; the model
  // of that terminal starts afresh with its glyphs.
  void UseCharset(Charset charset);
  Charset CurrentCharset() const { return keys_.charset; }
  // Whether the caller's terminal understands ANSI (the drop file says so,
  // or the caller answers that it does): colours and cursor moves are sent
  // only then. A caller without ANSI is always given literal output, the
  // door's bytes as written; one with ANSI the output chosen for ANSI.
  void SetAnsi(bool ansi);
  bool Ansi() const { return ansi_; }
  // The output an ANSI caller is given (--output).
  void SetOutputForAnsi(OutputMode mode);
  OutputMode OutputForAnsi() const { return outputForAnsi_; }
  // The output mode in force: the one that follows from ANSI, or for a while
  // another (literal while the terminal is asked a question at the start,
  // the chat's split screen).
  void SetOutputMode(OutputMode mode) { mode_ = mode; }
  OutputMode CurrentOutputMode() const { return mode_; }
  // Whether the caller is sent pictures rather than the door's bytes.
  bool Lean() const { return mode_ == OutputMode::kLean && line_ != nullptr; }
  // Nothing about the caller's terminal is known any more: in lean output the
  // next flush draws every cell of rows 1-23 afresh. For a repaint from
  // scratch (the line just started, a screen rebuilt after a chat or shell).
  void ForgetScreen();

  // --- Output ----------------------------------------------------------------
  // Queues CP437 text the door wrote for the caller; nothing without a line.
  // In lean output only what is not picture keeps its place in the stream:
  // bells and the cursor-position request, each after the picture so far.
  void Send(std::string_view cp437);
  // Queues bytes for the caller's terminal exactly as given, outside the
  // door's output and its picture: a question to the terminal itself at the
  // call's start. The model of that terminal no longer holds.
  void SendToTerminal(std::string_view bytes);
  // Queues the bytes that show one CP437 glyph on the caller's terminal, even
  // that of a byte the terminal would act on (an escape shows as an arrow).
  // Nothing in lean output, where the changed cell carries the glyph.
  void SendGlyph(std::uint8_t glyph);
  // Hands the queued output (in lean output first the picture) to the line
  // and writes it, once per burst. A line that the caller holds with XOFF
  // gives control back after about a second with the output still queued:
  // the stage says so and leaves it to the door what to do meanwhile.
  // `placement` says where the caller's cursor stays in lean output.
  CallerOutput Flush(CursorPlacement placement = CursorPlacement::kFollowLocal);
  // Flushes (in lean output the last picture, and the door's colour as the
  // BBS expects it) and leaves the line as the BBS needs it.
  void Close();

  // --- Input -----------------------------------------------------------------
  // A decoded key from the caller is waiting.
  bool CharReady();
  // Keys already decoded wait in the stage (without looking at the line).
  bool HoldsKeys() const { return keys_.keys.KeyWaiting(); }
  // The next key from the caller as one byte, 0 for a special key (a cursor
  // or function key, or a NUL); none when nothing has arrived (unlike the
  // line's ReadChar, this cannot be mistaken for a real 0xFF).
  std::optional<std::uint8_t> TakeChar();
  // The next key from the caller whole, as the PC keyboard gives it: a
  // special key with its scan code.
  std::optional<console::PcKey> TakeKey();
  // The next key or answer from the caller's terminal, whichever came first.
  std::optional<CallerInput> TakeInput();
  // The terminal's answer to a cursor-position request once it has come;
  // every key the caller sent before it is thrown away with it, as is every
  // key so far while it has not come (everything in the line is read).
  std::optional<CursorReport> TakeAnswerDroppingKeys();
  // Throws away every key the caller has sent so far, those still in the line
  // included.
  void DiscardKeys();
  // The caller is still there; false without a line.
  bool CarrierPresent();
  // Descriptor to poll for the caller's bytes, or -1.
  int InputFd() const;
  // How long a wait of `timeoutMs` may block before it looks at the carrier
  // again: a modem's lost carrier wakes no wait, so a serial line with modem
  // lines cuts every wait short (a hang-up ends the call within a second). A
  // begun key sequence cuts it short too, so that a lone Esc comes through
  // when its wait lapses.
  int WaitSliceMs(int timeoutMs) const;

 private:
  void Pull();
  void AppendPicture(std::string& out, CursorPlacement placement = CursorPlacement::kFollowLocal);
  void SendLean(std::string_view written);

  os::Clock& clock_;
  const console::ScreenCells& screen_;
  const std::uint8_t& doorColour_;
  // Before the line, which records into it, so that it outlives the line.
  std::unique_ptr<lines::LineTrace> trace_;
  std::unique_ptr<lines::CallerLine> line_;
  CallerScreen model_;
  CallerKeys keys_;
  bool ansi_ = true;
  OutputMode outputForAnsi_ = OutputMode::kLiteral;
  OutputMode mode_ = OutputMode::kLiteral;
  // The model of the caller's terminal has been brought up to date by a
  // picture since it was last forgotten.
  bool screenModelled_ = false;
};

}  // namespace caller
