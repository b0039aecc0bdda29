#include "caller/caller_keys.h"

#include <algorithm>
#include <cstddef>
#include <string_view>

namespace caller {
namespace {

using console::kEsc;

bool IsDigits(std::string_view text) {
  return !text.empty() &&
         std::all_of(text.begin(), text.end(), [](char c) { return c >= '0' && c <= '9'; });
}

int SmallNumber(std::string_view digits) {
  int value = 0;
  for (const char c : digits.substr(0, 6)) value = value * 10 + (c - '0');
  return value;
}

// The terminal's answer to the cursor-position request, ESC [ row ; column R.
std::optional<CursorReport> PositionReport(std::string_view sequence) {
  if (!sequence.starts_with("\x1b[") || !sequence.ends_with('R')) return std::nullopt;
  const std::string_view numbers = sequence.substr(2, sequence.size() - 3);
  const std::size_t semicolon = numbers.find(';');
  if (semicolon == std::string_view::npos) return std::nullopt;
  const std::string_view row = numbers.substr(0, semicolon);
  const std::string_view column = numbers.substr(semicolon + 1);
  if (!IsDigits(row) || !IsDigits(column)) return std::nullopt;
  return CursorReport{SmallNumber(row), SmallNumber(column)};
}

// A cursor key with modifiers (xterm's ESC [ 1 ; 5 A for Ctrl-Up) is the
// cursor key.
std::optional<console::PcKey> ModifiedCursorKey(std::string_view sequence) {
  if (sequence.size() < 4 || !sequence.starts_with("\x1b[")) return std::nullopt;
  switch (sequence.back()) {
    case 'A':
      return console::PcKey{0, console::scan::kUp};
    case 'B':
      return console::PcKey{0, console::scan::kDown};
    case 'C':
      return console::PcKey{0, console::scan::kRight};
    case 'D':
      return console::PcKey{0, console::scan::kLeft};
    default:
      return std::nullopt;
  }
}

}  // namespace

void CallerKeyDecoder::Feed(std::uint8_t byte, std::int64_t nowMs) {
  LapseIfDue(nowMs);
  if (!InSequence()) sequenceStartMs_ = nowMs;
  switch (splitter_.Feed(byte)) {
    case console::KeySequenceSplitter::Step::kText:
      FeedText(byte);
      break;
    case console::KeySequenceSplitter::Step::kGoesOn:
      break;
    case console::KeySequenceSplitter::Step::kComplete:
      Finish(splitter_.Take());
      break;
    case console::KeySequenceSplitter::Step::kNoIntroducer:
      // Esc and anything else: the Esc was a key of its own.
      splitter_.Clear();
      PushKey({kEsc, 0});
      Feed(byte, nowMs);
      break;
    case console::KeySequenceSplitter::Step::kBroken:
      // A byte that cannot continue the sequence: the sequence is dropped and
      // the byte counts on its own.
      Feed(byte, nowMs);
      break;
  }
}

void CallerKeyDecoder::FeedText(std::uint8_t byte) {
  if (byte == 0) {
    // A NUL is Ctrl-@, as the PC gives it: a 0 is always followed by its scan
    // code.
    PushKey(console::SpecialKey(console::scan::kCtrlAt));
  } else {
    PushKey({byte, 0});
  }
}

void CallerKeyDecoder::Finish(const std::string& sequence) {
  if (const auto key = console::StandardKeyOf(sequence)) {
    PushKey(*key);
    return;
  }
  // The answer to a cursor-position request is no key: it marks the moment
  // the request reached the caller's screen, for whoever asked, and never
  // answers a pause or a menu.
  if (const auto report = PositionReport(sequence)) {
    inputs_.push_back({{}, report});
  } else if (const auto key = ModifiedCursorKey(sequence)) {
    PushKey(*key);
  }
}

void CallerKeyDecoder::LapseIfDue(std::int64_t nowMs) {
  if (InSequence() && nowMs - sequenceStartMs_ >= kKeySequenceLapseMs) Lapse();
}

void CallerKeyDecoder::Lapse() {
  if (splitter_.Sequence().size() == 1) PushKey({kEsc, 0});
  splitter_.Clear();
}

std::optional<std::int64_t> CallerKeyDecoder::MsUntilLapse(std::int64_t nowMs) const {
  if (!InSequence()) return std::nullopt;
  return std::max<std::int64_t>(sequenceStartMs_ + kKeySequenceLapseMs - nowMs, 0);
}

void CallerKeyDecoder::PushKey(console::PcKey key) {
  inputs_.push_back({key, std::nullopt});
}

bool CallerKeyDecoder::KeyWaiting() const {
  return std::any_of(inputs_.begin(), inputs_.end(),
                     [](const CallerInput& input) { return !input.report; });
}

std::optional<console::PcKey> CallerKeyDecoder::TakeKey() {
  while (!inputs_.empty() && inputs_.front().report) inputs_.pop_front();
  if (inputs_.empty()) return std::nullopt;
  const console::PcKey key = inputs_.front().key;
  inputs_.pop_front();
  return key;
}

std::optional<CallerInput> CallerKeyDecoder::TakeInput() {
  if (inputs_.empty()) return std::nullopt;
  const CallerInput input = inputs_.front();
  inputs_.pop_front();
  return input;
}

std::optional<CursorReport> CallerKeyDecoder::TakeReport() {
  const auto answer = std::find_if(inputs_.begin(), inputs_.end(),
                                   [](const CallerInput& input) { return input.report; });
  if (answer == inputs_.end()) return std::nullopt;
  const CursorReport report = *answer->report;
  inputs_.erase(inputs_.begin(), answer + 1);
  return report;
}

void CallerKeyDecoder::DropKeys() {
  std::erase_if(inputs_, [](const CallerInput& input) { return !input.report; });
}

void CallerKeyDecoder::Clear() {
  inputs_.clear();
  splitter_.Clear();
}

}  // namespace caller
