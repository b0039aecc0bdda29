// The one key vocabulary of both programs and the one grammar of the key
// sequences terminals send. A key is a PC key, as the PC keyboard gives it:
// an ordinary key as its CP437 character, a special key as the character 0
// and its scan code. The sysop's terminal (console/key_decoder) and the
// caller's (caller/caller_keys) send their cursor and function keys as
// escape sequences; both cut them with the one splitter here and look them
// up in the one table, and keep only their own policies (what an Esc followed
// by a letter is, how long a begun sequence may wait).
#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <string_view>

namespace console {

// The escape character, which begins every key sequence (and every ANSI
// sequence the door writes).
inline constexpr std::uint8_t kEsc = 0x1B;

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

// One key: {character, 0} for an ordinary key, {0, scan code} for a special
// key.
struct PcKey {
  std::uint8_t character;
  std::uint8_t scanCode;

  bool Special() const { return character == 0; }
  friend bool operator==(const PcKey&, const PcKey&) = default;
};

constexpr PcKey SpecialKey(std::uint8_t scanCode) {
  return {0, scanCode};
}
constexpr PcKey TypedKey(char character) {
  return {static_cast<std::uint8_t>(character), 0};
}

struct KeySequence {
  std::string_view sequence;
  PcKey key;
};

// The sequences the terminal families send for the keys the programs use.
std::span<const KeySequence> StandardKeySequences();
// The key a whole sequence stands for among the standard ones.
std::optional<PcKey> StandardKeyOf(std::string_view sequence);

// Cuts the key sequences out of what a terminal sends: Esc, then '[' and a
// control sequence (parameters, then one final character; ESC [ [ and a
// letter for the Linux console's F1-F5) or 'O' and a single shift (digits,
// then a final character). What Esc followed by anything else is, and when a
// begun sequence gives up waiting, is for the decoder to say.
class KeySequenceSplitter {
 public:
  enum class Step {
    kText,          // no sequence has begun and the character is no Esc: a key of its own
    kGoesOn,        // the character belongs to the sequence, which goes on
    kComplete,      // the character ended the sequence: Take() gives it whole
    kNoIntroducer,  // after the Esc came neither '[' nor 'O': the character is not taken
    kBroken,        // the character cannot continue the sequence: the sequence is
                    // dropped, the character is not taken
  };

  Step Feed(char32_t character);
  // Adds a character to the Esc before an introducer (Esc Esc, or Esc and
  // the letter of an Alt key).
  void Extend(char32_t character) { Append(character); }
  // The sequence so far, from its Esc.
  const std::string& Sequence() const { return sequence_; }
  bool InSequence() const { return !sequence_.empty(); }
  // Only Escs so far: neither '[' nor 'O' has come.
  bool BeforeIntroducer() const { return state_ == State::kEscape; }
  // The sequence, which ends here.
  std::string Take();
  void Clear();

 private:
  enum class State { kText, kEscape, kControlSequence, kLinuxFunctionKey, kSingleShift };

  void Append(char32_t character);

  State state_ = State::kText;
  std::string sequence_;
};

}  // namespace console
