#include "console/key_decoder.h"

#include <cstddef>

#include "console/cp437.h"

namespace console {
namespace {

constexpr char32_t kDel = 0x7F;
// The 8-bit forms of ESC [ and ESC O.
constexpr char32_t kEightBitCsi = 0x9B;
constexpr char32_t kEightBitSs3 = 0x8F;

}  // namespace

void TerminalKeyDecoder::AddSequence(std::string_view sequence, PcKey key) {
  if (sequence.size() < 2 || sequence[0] != '\x1b') return;
  extraSequences_.emplace_back(std::string(sequence), key);
}

std::optional<PcKey> TerminalKeyDecoder::ReadKey() {
  if (keys_.empty()) return std::nullopt;
  const PcKey key = keys_.front();
  keys_.pop_front();
  return key;
}

void TerminalKeyDecoder::Feed(char32_t character) {
  if (character == kEightBitCsi || character == kEightBitSs3) {
    Feed(kEsc);
    Feed(character == kEightBitCsi ? U'[' : U'O');
    return;
  }
  switch (splitter_.Feed(character)) {
    case KeySequenceSplitter::Step::kText:
      FeedText(character);
      break;
    case KeySequenceSplitter::Step::kGoesOn:
      break;
    case KeySequenceSplitter::Step::kComplete:
      Finish(splitter_.Take());
      break;
    case KeySequenceSplitter::Step::kNoIntroducer:
      FeedAfterEscape(character);
      break;
    case KeySequenceSplitter::Step::kBroken:
      // The sequence is dropped and the character starts afresh.
      Feed(character);
      break;
  }
}

void TerminalKeyDecoder::Lapse() {
  if (splitter_.BeforeIntroducer())
    for (std::size_t i = 0; i < splitter_.Sequence().size(); ++i) keys_.push_back({kEsc, 0});
  splitter_.Clear();
}

void TerminalKeyDecoder::FeedText(char32_t character) {
  if (character == 0) {
    keys_.push_back(SpecialKey(scan::kCtrlAt));
  } else if (character == kDel) {
    keys_.push_back({8, 0});  // the PC's Backspace
  } else if (character < 0x80) {
    keys_.push_back({static_cast<std::uint8_t>(character), 0});
  } else {
    const int byte = Cp437FromUnicode(character);
    if (byte > 0) keys_.push_back({static_cast<std::uint8_t>(byte), 0});
  }
}

void TerminalKeyDecoder::FeedAfterEscape(char32_t character) {
  if (splitter_.Sequence().size() > 1) {
    // Esc Esc and no sequence: the first Esc stood alone; the second begins
    // again.
    keys_.push_back({kEsc, 0});
    splitter_.Clear();
    splitter_.Feed(kEsc);
    FeedAfterEscape(character);
  } else if (character == kEsc) {
    splitter_.Extend(character);  // Esc Esc: Alt with a key's sequence
  } else {
    // Alt with a key: Alt-D is the one the programs know; the others are
    // dropped, never taken for Esc and a key.
    splitter_.Extend(character);
    Finish(splitter_.Take());
  }
}

void TerminalKeyDecoder::Finish(const std::string& sequence) {
  std::optional<PcKey> key = StandardKeyOf(sequence);
  if (!key)
    for (const auto& [known, extra] : extraSequences_)
      if (known == sequence) {
        key = extra;
        break;
      }
  if (key && (key->character != 0 || key->scanCode != 0)) keys_.push_back(*key);
}

}  // namespace console
