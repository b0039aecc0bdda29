// The drop files a BBS writes for the door: one table row per BBS type word
// {word, the files it reads, their reader}, and the readers, each filling a
// plain DropFile from the file's bytes by the shared reading rules.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <functional>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <variant>

namespace session {

// What a drop file tells about the call. The initial values are those of a
// local session; a reader changes only what its file holds.
struct DropFile {
  std::string callerName;
  bool ansiEnabled = true;
  std::int16_t securityLevel = 0;
  std::int32_t baudRate = 0;
  std::int16_t timeLimit = 60;
  std::int16_t comPort = 0;
  // DOOR32.SYS only: 0 local, 1 serial, 2 telnet; and the comm or socket handle.
  std::optional<int> commType;
  int commHandle = -1;
};

// Bytes of the reader's file number `file` (0, or 1 for USERS): `length`
// bytes from `offset`, or the whole file for std::string::npos; nothing when
// the file ends before `offset + length` or cannot be read.
using DropFileBytes = std::function<std::optional<std::string>(
    std::size_t file, std::int64_t offset, std::size_t length)>;
// Fills `drop`; gives the number of the file whose reading failed, or
// nothing when every field was read.
using DropFileReader = std::optional<std::size_t> (*)(const DropFileBytes& bytes, DropFile& drop);

// The CP437 square "■" that leads every start-up failure's message.
inline constexpr std::string_view kMessageBullet = "\xFE";

// One file a reader reads: its name (found whatever its case on disk) and
// how a failure to read it is told.
struct DropFileName {
  std::string_view name;
  std::string_view readLead;    // the read-error message after its square, up to the path
  std::string_view readEnding;  // what follows the path
};

struct BbsType {
  std::string_view word;
  std::array<DropFileName, 2> files;  // the second is empty but for PCB's USERS
  DropFileReader reader;
};

std::span<const BbsType> BbsTypes();
// The row for an upper-cased BBS type word; nothing for an unknown word.
const BbsType* FindBbsType(std::string_view word);

// A caller's name from outside input, with the control characters (0-31,
// 127) removed: it reaches other callers' screens through the score tables.
std::string CleanCallerName(std::string_view name);

// The readers, one per layout.
std::optional<std::size_t> ReadDoorSys(const DropFileBytes& bytes, DropFile& drop);
std::optional<std::size_t> ReadDorinfo(const DropFileBytes& bytes, DropFile& drop);
std::optional<std::size_t> ReadCallinfo(const DropFileBytes& bytes, DropFile& drop);
std::optional<std::size_t> ReadSfdoors(const DropFileBytes& bytes, DropFile& drop);
std::optional<std::size_t> ReadPcboard(const DropFileBytes& bytes, DropFile& drop);
std::optional<std::size_t> ReadChainTxt(const DropFileBytes& bytes, DropFile& drop);
std::optional<std::size_t> ReadTribbs(const DropFileBytes& bytes, DropFile& drop);
std::optional<std::size_t> ReadDoor32(const DropFileBytes& bytes, DropFile& drop);

// Why a drop file could not be read: the message for the local screen
// (CP437, the path upper-cased as the BBS under DOS wrote it) and the same
// in plain ASCII with the file's path as it is on disk, for standard error
// and the call log.
struct DropFileProblem {
  std::string message;
  std::string plain;
};

// Finds, opens and reads the drop file of `type` in `dropPath` (a DOS-style
// directory ending in a separator). Gives the DropFile, or the failure
// (without the beeps) when a file is missing, cannot be opened or cannot be
// read.
std::variant<DropFile, DropFileProblem> LoadDropFile(const BbsType& type,
                                                     std::string_view dropPath);

}  // namespace session
