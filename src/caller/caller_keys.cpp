#include "caller/caller_keys.h"

#include <algorithm>
#include <cstddef>
#include <string_view>

#include "platform/local_console.h"

namespace door {
namespace {

constexpr std::uint8_t kEsc = 27;
// Longer than any key's sequence; what is longer is kept no further.
constexpr std::size_t kLongestSequence = 32;

bool IsParameter(std::uint8_t byte) {
  return byte >= 0x20 && byte <= 0x3F && byte != '$';
}

bool IsFinal(std::uint8_t byte) {
  return (byte >= 0x40 && byte <= 0x7E) || byte == '$';  // rxvt ends a shifted key with '$'
}

bool IsDigits(std::string_view text) {
  return !text.empty() &&
         std::all_of(text.begin(), text.end(), [](char c) { return c >= '0' && c <= '9'; });
}

// The terminal's answer to the cursor-position request, ESC [ row ; column R.
bool IsPositionReport(std::string_view sequence) {
  if (!sequence.starts_with("\x1b[") || !sequence.ends_with('R')) return false;
  const std::string_view numbers = sequence.substr(2, sequence.size() - 3);
  const std::size_t semicolon = numbers.find(';');
  return semicolon != std::string_view::npos && IsDigits(numbers.substr(0, semicolon)) &&
         IsDigits(numbers.substr(semicolon + 1));
}

// A cursor key with modifiers (xterm's ESC [ 1 ; 5 A for Ctrl-Up) is the
// cursor key.
std::optional<platform::PcKey> ModifiedCursorKey(std::string_view sequence) {
  if (sequence.size() < 4 || !sequence.starts_with("\x1b[")) return std::nullopt;
  switch (sequence.back()) {
    case 'A':
      return platform::PcKey{0, platform::scan::kUp};
    case 'B':
      return platform::PcKey{0, platform::scan::kDown};
    case 'C':
      return platform::PcKey{0, platform::scan::kRight};
    case 'D':
      return platform::PcKey{0, platform::scan::kLeft};
    default:
      return std::nullopt;
  }
}

}  // namespace

void CallerKeyDecoder::Feed(std::uint8_t byte, std::int64_t nowMs) {
  LapseIfDue(nowMs);
  if (InSequence())
    FeedSequence(byte, nowMs);
  else
    FeedText(byte, nowMs);
}

void CallerKeyDecoder::FeedText(std::uint8_t byte, std::int64_t nowMs) {
  if (byte == kEsc) {
    sequence_.assign(1, static_cast<char>(kEsc));
    sequenceStartMs_ = nowMs;
  } else if (byte == 0) {
    // A NUL is Ctrl-@, as the PC gives it: a 0 is always followed by its scan
    // code.
    keys_.push_back({0, platform::scan::kCtrlAt});
  } else {
    keys_.push_back({byte, 0});
  }
}

void CallerKeyDecoder::FeedSequence(std::uint8_t byte, std::int64_t nowMs) {
  if (sequence_.size() == 1) {
    if (byte == '[' || byte == 'O') {
      sequence_ += static_cast<char>(byte);
      return;
    }
    // Esc and anything else: the Esc was a key of its own.
    sequence_.clear();
    keys_.push_back({kEsc, 0});
    FeedText(byte, nowMs);
    return;
  }
  const bool controlSequence = sequence_[1] == '[';
  // The Linux console's F1-F5: ESC [ [ and a letter.
  const bool linuxFunctionKey = sequence_ == "\x1b[[";
  if (controlSequence && sequence_.size() == 2 && byte == '[') {
    sequence_ += '[';
  } else if (!linuxFunctionKey && IsParameter(byte) && (controlSequence || byte >= 0x30)) {
    if (sequence_.size() < kLongestSequence) sequence_ += static_cast<char>(byte);
  } else if (IsFinal(byte)) {
    sequence_ += static_cast<char>(byte);
    Finish();
  } else {
    // A byte that cannot continue the sequence: the sequence is dropped and
    // the byte counts on its own.
    sequence_.clear();
    FeedText(byte, nowMs);
  }
}

void CallerKeyDecoder::Finish() {
  const std::string sequence = std::move(sequence_);
  sequence_.clear();
  for (const auto& known : platform::StandardKeySequences()) {
    if (known.sequence == sequence) {
      keys_.push_back(known.key);
      return;
    }
  }
  // The answer to the door's ANSI probe is no key; it comes through as the
  // Esc it begins with, which is all the probe waits for, and which the
  // game, a menu or a line ignore.
  if (IsPositionReport(sequence)) {
    keys_.push_back({kEsc, 0});
  } else if (const auto key = ModifiedCursorKey(sequence)) {
    keys_.push_back(*key);
  }
}

void CallerKeyDecoder::LapseIfDue(std::int64_t nowMs) {
  if (InSequence() && nowMs - sequenceStartMs_ >= kKeySequenceLapseMs) Lapse();
}

void CallerKeyDecoder::Lapse() {
  if (sequence_.size() == 1) keys_.push_back({kEsc, 0});
  sequence_.clear();
}

std::optional<std::int64_t> CallerKeyDecoder::MsUntilLapse(std::int64_t nowMs) const {
  if (!InSequence()) return std::nullopt;
  return std::max<std::int64_t>(sequenceStartMs_ + kKeySequenceLapseMs - nowMs, 0);
}

std::optional<platform::PcKey> CallerKeyDecoder::TakeKey() {
  if (keys_.empty()) return std::nullopt;
  const platform::PcKey key = keys_.front();
  keys_.pop_front();
  return key;
}

void CallerKeyDecoder::Clear() {
  keys_.clear();
  sequence_.clear();
}

}  // namespace door
