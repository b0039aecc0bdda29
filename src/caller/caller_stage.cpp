#include "caller/caller_stage.h"

#include <algorithm>

#include "caller/ansi_sequences.h"
#include "caller/interpreter_controls.h"
#include "console/cp437.h"
#include "os/signals.h"

namespace caller {
namespace {

// The length of a UTF-8 sequence from its first byte; 0 for a byte that
// cannot begin one.
std::size_t SequenceLength(std::uint8_t lead) {
  if (lead < 0x80) return 1;
  if (lead >= 0xC2 && lead <= 0xDF) return 2;
  if (lead >= 0xE0 && lead <= 0xEF) return 3;
  if (lead >= 0xF0 && lead <= 0xF4) return 4;
  return 0;
}

}  // namespace

bool IsControl(std::uint8_t byte) {
  return InterpreterControl(byte);
}

std::string Encode(Charset charset, std::string_view cp437) {
  if (charset == Charset::kCp437) return std::string(cp437);
  std::string out;
  out.reserve(cp437.size() * 2);
  for (char c : cp437) {
    const auto byte = static_cast<std::uint8_t>(c);
    if (IsControl(byte) || (byte >= 0x20 && byte < 0x7F)) {
      out += c;  // the controls the door uses as controls, and printable ASCII
    } else {
      out += console::Utf8Encode(console::kCp437ToUnicode[byte]);
    }
  }
  return out;
}

void Decode(CallerKeys& stage, std::uint8_t byte, std::int64_t nowMs) {
  if (stage.charset == Charset::kCp437) {
    stage.keys.Feed(byte, nowMs);
    return;
  }
  auto& partial = stage.partialKey;
  if (!partial.empty() && (byte & 0xC0) != 0x80) partial.clear();  // cut short: forget it
  if (partial.empty()) {
    const std::size_t length = SequenceLength(byte);
    if (length == 1) {
      stage.keys.Feed(byte, nowMs);
      return;
    }
    if (length == 0) return;  // not UTF-8: nothing the caller meant
  }
  partial += static_cast<char>(byte);
  if (partial.size() < SequenceLength(static_cast<std::uint8_t>(partial[0]))) return;
  char32_t cp = 0;
  console::Utf8Decode(partial, 0, cp);
  partial.clear();
  const int cp437 = console::Cp437FromUnicode(cp);
  stage.keys.Feed(static_cast<std::uint8_t>(cp437 >= 0 ? cp437 : '?'), nowMs);
}

CallerStage::CallerStage(os::Clock& clock, const console::ScreenCells& screen,
                         const std::uint8_t& doorColour)
    : clock_(clock), screen_(screen), doorColour_(doorColour) {}

void CallerStage::Attach(std::unique_ptr<lines::CallerLine> line) {
  line_ = trace_ ? lines::TracedLine(std::move(line), *trace_) : std::move(line);
  ForgetScreen();
}

void CallerStage::Detach() {
  line_.reset();
}

void CallerStage::UseCharset(Charset charset) {
  keys_.charset = charset;
  model_ = CallerScreen(charset == Charset::kUtf8 ? Utf8Glyph : Cp437Glyph);
  screenModelled_ = false;
}

void CallerStage::SetAnsi(bool ansi) {
  ansi_ = ansi;
  mode_ = ansi ? outputForAnsi_ : OutputMode::kLiteral;
}

void CallerStage::SetOutputForAnsi(OutputMode mode) {
  outputForAnsi_ = mode;
  if (ansi_) mode_ = mode;
}

void CallerStage::ForgetScreen() {
  ForgetCallerScreen(model_);
  screenModelled_ = false;
}

// Pulls what the line has received through the decoders, until a key is
// there: keys typed ahead wait in the line's ring, which bounds them. A
// sequence that has waited long enough for its rest lapses here.
void CallerStage::Pull() {
  if (!line_) return;
  const std::int64_t now = clock_.MonotonicMs();
  while (line_->CharReady() && !keys_.keys.KeyWaiting())
    caller::Decode(keys_, line_->ReadChar(), now);
  keys_.keys.LapseIfDue(now);
}

// Brings the caller's terminal to the screen cells, after what `out` holds.
// A terminal the model knows nothing of (the call's first picture, a repaint
// from scratch) is cleared whole first: whatever the BBS left there, its
// prompt on row 25 too, is gone, as it is in literal output.
void CallerStage::AppendPicture(std::string& out, CursorPlacement placement) {
  if (!screenModelled_) ClearCallerScreen(model_, out);
  SendScreenChanges(model_, screen_, out, placement);
  screenModelled_ = true;
}

// Lean output of what the door wrote: only the bytes that are no picture.
void CallerStage::SendLean(std::string_view written) {
  std::string out;
  for (std::size_t i = 0; i < written.size(); ++i) {
    if (written[i] == '\a') {
      AppendPicture(out);
      out += '\a';
    } else if (written.substr(i).starts_with(kAnsiPositionRequest)) {
      AppendPicture(out);
      out += kAnsiPositionRequest;
      i += kAnsiPositionRequest.size() - 1;
    }
  }
  if (!out.empty()) line_->Send(out);
}

void CallerStage::Send(std::string_view cp437) {
  if (!line_) return;
  if (Lean()) {
    SendLean(cp437);
    return;
  }
  // These bytes change the caller's terminal behind the model's back (a
  // chat may yet turn ANSI on for a caller without it).
  if (screenModelled_) ForgetScreen();
  line_->Send(caller::Encode(keys_.charset, cp437));
}

void CallerStage::SendToTerminal(std::string_view bytes) {
  if (!line_) return;
  ForgetScreen();
  line_->Send(bytes);
}

void CallerStage::SendGlyph(std::uint8_t glyph) {
  if (!line_ || Lean()) return;
  if (screenModelled_) ForgetScreen();
  line_->Send(model_.glyphs[glyph]);
}

CallerOutput CallerStage::Flush(CursorPlacement placement) {
  if (!line_) return CallerOutput::kSent;
  if (Lean()) {
    std::string out;
    AppendPicture(out, placement);
    if (!out.empty()) line_->Send(out);
  }
  line_->Flush();
  return line_->OutputHeld() ? CallerOutput::kHeld : CallerOutput::kSent;
}

void CallerStage::Close() {
  if (!line_) return;
  if (Lean()) {
    std::string out;
    AppendPicture(out);
    // At the end the caller's colour is the door's, as the BBS expects it.
    SetCallerColour(model_, doorColour_, out);
    line_->Send(out);
  }
  line_->Close();
}

bool CallerStage::CharReady() {
  Pull();
  return keys_.keys.KeyWaiting();
}

std::optional<std::uint8_t> CallerStage::TakeChar() {
  const auto key = TakeKey();
  if (!key) return std::nullopt;
  return key->character;
}

std::optional<console::PcKey> CallerStage::TakeKey() {
  if (!CharReady()) return std::nullopt;
  return keys_.keys.TakeKey();
}

std::optional<CallerInput> CallerStage::TakeInput() {
  if (!line_) return std::nullopt;
  const std::int64_t now = clock_.MonotonicMs();
  while (line_->CharReady() && !keys_.keys.InputWaiting())
    caller::Decode(keys_, line_->ReadChar(), now);
  keys_.keys.LapseIfDue(now);
  return keys_.keys.TakeInput();
}

std::optional<CursorReport> CallerStage::TakeAnswerDroppingKeys() {
  if (!line_) return std::nullopt;
  const std::int64_t now = clock_.MonotonicMs();
  while (line_->CharReady()) caller::Decode(keys_, line_->ReadChar(), now);
  keys_.keys.LapseIfDue(now);
  const auto answer = keys_.keys.TakeReport();
  if (!answer) keys_.keys.DropKeys();
  return answer;
}

void CallerStage::DiscardKeys() {
  keys_.keys.Clear();
  keys_.partialKey.clear();
  if (!line_) return;
  while (line_->CharReady()) line_->ReadChar();
}

bool CallerStage::CarrierPresent() {
  // SIGHUP is the caller's line going away, as a closed pseudo-terminal.
  return line_ && !os::HangUpSignalled() && line_->CarrierPresent();
}

int CallerStage::InputFd() const {
  return line_ ? line_->InputFd() : -1;
}

int CallerStage::WaitSliceMs(int timeoutMs) const {
  const int watch = line_ ? line_->CarrierWatchMs() : 0;
  int slice = watch > 0 ? std::min(timeoutMs, watch) : timeoutMs;
  if (const auto lapse = keys_.keys.MsUntilLapse(clock_.MonotonicMs()))
    slice = static_cast<int>(std::min<std::int64_t>(slice, *lapse));
  return slice;
}

}  // namespace caller
