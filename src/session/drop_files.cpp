#include "session/drop_files.h"

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <limits>
#include <utility>
#include <vector>

#include "os/files.h"
#include "text/string_text.h"
#include "text/text_file_reader.h"
#include "text/text_rules.h"

namespace session {
namespace {

// A text drop file read by line number. A number field whose line is empty
// takes its number from the next line that holds one, and every later field
// is then read one line further down: the reader counts the lines it was
// asked for, not the lines it passed.
class LineFile {
 public:
  explicit LineFile(std::string contents) : file_(std::move(contents)) {}

  std::string Text(int line) {
    SkipTo(line);
    ++next_;
    return file_.ReadText();
  }
  std::int32_t Number(int line, text::TextFileReader::Fraction fraction =
                                    text::TextFileReader::Fraction::kRefused) {
    SkipTo(line);
    ++next_;
    std::int32_t value = 0;
    if (!file_.ReadNumber(value, fraction)) failed_ = true;
    return value;
  }
  // The port in a line such as COM1: or COM2, its 4th character; 0 when
  // that is not a digit.
  std::int16_t Port(int line) {
    const std::string text = Text(line);
    if (text.size() < 4 || text[3] < '0' || text[3] > '9') return 0;
    return static_cast<std::int16_t>(text[3] - '0');
  }
  bool Failed() const { return failed_; }

 private:
  void SkipTo(int line) {
    for (; next_ < line; ++next_) file_.SkipLine();
  }

  text::TextFileReader file_;
  int next_ = 1;
  bool failed_ = false;
};

// Session fields are 16 bits wide; a larger value in a drop file (a BBS
// giving a sysop "unlimited" minutes) is held at the limit instead of
// wrapping round to a negative number.
std::int16_t Field16(std::int32_t value) {
  return static_cast<std::int16_t>(std::clamp<std::int32_t>(
      value, std::numeric_limits<std::int16_t>::min(), std::numeric_limits<std::int16_t>::max()));
}

std::optional<std::size_t> Outcome(const LineFile& file) {
  if (file.Failed()) return std::size_t{0};
  return std::nullopt;
}

std::uint8_t ByteAt(const std::string& bytes, std::size_t offset) {
  return static_cast<std::uint8_t>(bytes[offset]);
}

constexpr std::size_t kWholeFile = std::string::npos;
// No drop file comes near this; a larger file is read only this far.
constexpr std::int64_t kLargestTextFile = 1 << 20;

constexpr std::string_view kReadLead = "ERROR reading from file: ";
constexpr std::string_view kDoorSysReadLead = "ERROR: Could not read from file: ";

constexpr BbsType kBbsTypes[] = {
    {"GAP", {{{"DOOR.SYS", kDoorSysReadLead, "DOOR.SYS"}}}, ReadDoorSys},
    {"PCB",
     {{{"PCBOARD.SYS", kReadLead, "PCBOARD.SYS!"}, {"USERS", kReadLead, "USERS!"}}},
     ReadPcboard},
    {"SF", {{{"SFDOORS.DAT", kReadLead, "SFDOORS.DAT!"}}}, ReadSfdoors},
    {"RBBS", {{{"DORINFO1.DEF", kReadLead, "DORINFO1.DEF"}}}, ReadDorinfo},
    {"WC", {{{"CALLINFO.BBS", kReadLead, "CALLINFO.BBS!"}}}, ReadCallinfo},
    {"TRIBBS", {{{"TRIBBS.SYS", kReadLead, "TRIBBS.SYS!"}}}, ReadTribbs},
    {"WWIV", {{{"CHAIN.TXT", kReadLead, "CHAIN.TXT!"}}}, ReadChainTxt},
    {"DOOR32", {{{"DOOR32.SYS", kReadLead, "DOOR32.SYS!"}}}, ReadDoor32},
};

// The speed codes of CALLINFO.BBS; another code leaves the speed as it was.
struct SpeedCode {
  std::int32_t code;
  std::int32_t baudRate;
};
constexpr SpeedCode kCallinfoSpeeds[] = {
    {0, 2400}, {1, 300}, {2, 1200}, {3, 9600}, {4, 19200}, {5, 0},
};

}  // namespace

std::span<const BbsType> BbsTypes() {
  return kBbsTypes;
}

const BbsType* FindBbsType(std::string_view word) {
  for (const BbsType& type : kBbsTypes)
    if (type.word == word) return &type;
  return nullptr;
}

std::string CleanCallerName(std::string_view name) {
  std::string clean;
  for (const char c : name) {
    const auto byte = static_cast<unsigned char>(c);
    if (byte >= 32 && byte != 127) clean += c;
  }
  return clean;
}

std::optional<std::size_t> ReadDoorSys(const DropFileBytes& bytes, DropFile& drop) {
  const auto contents = bytes(0, 0, kWholeFile);
  if (!contents) return 0;
  LineFile file(*contents);
  drop.comPort = file.Port(1);
  drop.baudRate = drop.comPort != 0 ? file.Number(2) : 0;
  file.Number(4);  // the node number
  drop.callerName = file.Text(10);
  drop.securityLevel = Field16(file.Number(15));
  drop.timeLimit = Field16(file.Number(19));
  drop.ansiEnabled = file.Text(20) == "GR";
  return Outcome(file);
}

std::optional<std::size_t> ReadDorinfo(const DropFileBytes& bytes, DropFile& drop) {
  const auto contents = bytes(0, 0, kWholeFile);
  if (!contents) return 0;
  LineFile file(*contents);
  drop.comPort = file.Port(4);
  drop.baudRate = file.Number(5);
  const std::string firstName = file.Text(7);
  // A BBS that gives an alias on line 7 leaves line 8 empty: the name has no
  // blank at either end, or it would be another player than the same
  // caller's name from another drop file.
  drop.callerName = std::string(text::TrimBlanks(CleanCallerName(firstName + " " + file.Text(8))))
                        .substr(0, text::kTextCapacity);
  drop.ansiEnabled = file.Text(10) == "1";
  drop.securityLevel = Field16(file.Number(11));
  drop.timeLimit = Field16(file.Number(12));
  return Outcome(file);
}

std::optional<std::size_t> ReadCallinfo(const DropFileBytes& bytes, DropFile& drop) {
  const auto contents = bytes(0, 0, kWholeFile);
  if (!contents) return 0;
  LineFile file(*contents);
  drop.callerName = file.Text(1);
  const std::int32_t code = text::ParseWholeNumber(file.Text(2)).value_or(0);
  for (const SpeedCode& speed : kCallinfoSpeeds)
    if (speed.code == code) drop.baudRate = speed.baudRate;
  drop.securityLevel = Field16(file.Number(4));
  drop.timeLimit = Field16(file.Number(5));
  drop.ansiEnabled = file.Text(6) == "COLOR";
  drop.comPort = file.Port(29);
  file.Number(35);  // the node number
  return Outcome(file);
}

std::optional<std::size_t> ReadSfdoors(const DropFileBytes& bytes, DropFile& drop) {
  const auto contents = bytes(0, 0, kWholeFile);
  if (!contents) return 0;
  LineFile file(*contents);
  drop.callerName = file.Text(2);
  drop.baudRate = file.Number(5);
  drop.comPort = Field16(file.Number(6));
  drop.timeLimit = Field16(file.Number(7));
  drop.ansiEnabled = file.Text(10) == "TRUE";
  drop.securityLevel = Field16(file.Number(11));
  file.Number(24);  // the node number
  return Outcome(file);
}

std::optional<std::size_t> ReadChainTxt(const DropFileBytes& bytes, DropFile& drop) {
  const auto contents = bytes(0, 0, kWholeFile);
  if (!contents) return 0;
  LineFile file(*contents);
  drop.callerName = file.Text(3);
  drop.securityLevel = Field16(file.Number(11));
  drop.ansiEnabled = file.Text(14) == "1";
  // WWIV writes the seconds left with a fraction ("     595.00"): its whole
  // seconds count.
  drop.timeLimit = Field16(file.Number(16, text::TextFileReader::Fraction::kDropped) / 60);
  drop.baudRate = file.Number(20);
  drop.comPort = Field16(file.Number(21));
  return Outcome(file);
}

std::optional<std::size_t> ReadTribbs(const DropFileBytes& bytes, DropFile& drop) {
  const auto contents = bytes(0, 0, kWholeFile);
  if (!contents) return 0;
  LineFile file(*contents);
  drop.callerName = file.Text(2);
  drop.securityLevel = Field16(file.Number(4));
  drop.ansiEnabled = file.Text(6) == "Y";
  drop.timeLimit = Field16(file.Number(7));
  file.Number(11);  // the node number
  drop.comPort = Field16(file.Number(12));
  drop.baudRate = file.Number(13);
  return Outcome(file);
}

std::optional<std::size_t> ReadPcboard(const DropFileBytes& bytes, DropFile& drop) {
  constexpr std::size_t kPcboardRecord = 128;
  constexpr std::size_t kUsersRecord = 400;
  const auto pcboard = bytes(0, 0, kPcboardRecord);
  if (!pcboard) return 0;
  drop.ansiEnabled = (*pcboard)[11] == 'Y';
  drop.baudRate = text::ParseWholeNumber(text::TrimBlanks(std::string_view(*pcboard).substr(18, 5)))
                      .value_or(0);
  const unsigned record = ByteAt(*pcboard, 23) | (ByteAt(*pcboard, 24) << 8);
  drop.callerName = text::TrimBlanks(CleanCallerName(std::string_view(*pcboard).substr(84, 25)));
  drop.timeLimit = static_cast<std::int16_t>(ByteAt(*pcboard, 109) | (ByteAt(*pcboard, 110) << 8));
  drop.comPort = static_cast<std::int16_t>(ByteAt(*pcboard, 125) - '0');
  if (record == 0) return 1;
  const auto user = bytes(1, std::int64_t{record - 1} * kUsersRecord, kUsersRecord);
  if (!user) return 1;
  drop.securityLevel = ByteAt(*user, 107);
  return std::nullopt;
}

std::optional<std::size_t> ReadDoor32(const DropFileBytes& bytes, DropFile& drop) {
  const auto contents = bytes(0, 0, kWholeFile);
  if (!contents) return 0;
  LineFile file(*contents);
  const std::int32_t commType = file.Number(1);
  drop.commType = commType;
  drop.commHandle = file.Number(2);
  drop.baudRate = file.Number(3);
  file.Number(5);  // the caller's record number on the BBS
  drop.callerName = CleanCallerName(file.Text(6));
  const std::string handle = file.Text(7);
  if (text::TrimBlanks(drop.callerName).empty()) drop.callerName = handle;
  drop.securityLevel = Field16(file.Number(8));
  drop.timeLimit = Field16(file.Number(9));
  drop.ansiEnabled = file.Number(10) != 0;
  file.Number(11);  // the node number
  // A handle of -1 with comm type 2 is what a BBS writes for a door it runs
  // on standard I/O; it matters only where the door would use the socket.
  if (commType < 0 || commType > 2) return 0;
  return Outcome(file);
}

std::variant<DropFile, DropFileProblem> LoadDropFile(const BbsType& type,
                                                     std::string_view dropPath) {
  const std::string shownPath = text::UpperAscii(dropPath);
  const std::string bullet(kMessageBullet);
  // The message without its leading square, for standard error.
  const auto problem = [&](const std::string& lead, std::size_t file,
                           std::string_view ending) -> DropFileProblem {
    const std::string name(type.files[file].name);
    std::string plain = lead.substr(bullet.size() + 1) +
                        os::HostPath(std::string(dropPath) + name) +
                        std::string(ending.substr(name.size()));
    return {lead + shownPath + std::string(ending), plain};
  };
  std::vector<std::optional<os::OpenFile>> opened;
  std::vector<int> errors;
  std::size_t count = 0;
  for (const DropFileName& name : type.files) {
    if (name.name.empty()) break;
    ++count;
    int error = 0;
    opened.push_back(os::OpenFile::Open(std::string(dropPath) + std::string(name.name),
                                              os::OpenFile::Mode::kReadOnly, error));
    errors.push_back(opened.back() ? 0 : error);
  }
  // Every file must be there before any is read; then every one must open.
  for (std::size_t i = 0; i < count; ++i)
    if (errors[i] == ENOENT || errors[i] == ENOTDIR)
      return problem(bullet + " ERROR: ", i, std::string(type.files[i].name) + " not found!");
  for (std::size_t i = 0; i < count; ++i)
    if (!opened[i])
      return problem(bullet + " ERROR opening file: ", i,
                     std::string(type.files[i].name) + "! " + std::strerror(errors[i]));

  const DropFileBytes bytes = [&](std::size_t file, std::int64_t offset,
                                  std::size_t length) -> std::optional<std::string> {
    if (file >= count) return std::nullopt;
    os::OpenFile& open = *opened[file];
    if (length == kWholeFile) {
      const std::int64_t size = open.Size();
      if (size < 0) return std::nullopt;
      length = static_cast<std::size_t>(std::min(size, kLargestTextFile));
    }
    std::string data(length, '\0');
    if (length != 0 &&
        open.ReadAt(offset, {reinterpret_cast<std::uint8_t*>(data.data()), length}) != 0)
      return std::nullopt;
    return data;
  };
  DropFile drop;
  const auto failed = type.reader(bytes, drop);
  for (auto& file : opened) file->Close();
  if (failed) {
    const DropFileName& name = type.files[*failed];
    return problem(bullet + " " + std::string(name.readLead), *failed, name.readEnding);
  }
  // Blanks around a name would make the same caller a second player.
  drop.callerName = std::string(text::TrimBlanks(CleanCallerName(drop.callerName)));
  return drop;
}

}  // namespace session
