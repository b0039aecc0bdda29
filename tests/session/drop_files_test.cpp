/*
 * Tests the readers for each drop-file format, together with caller-name cleaning, the BBS type
 * lookup and LoadDropFile. A reader takes a DropFileBytes source and a DropFile to fill. It
 * returns no value on success, or the index of the file it could not read. Most tests hand the
 * readers files held in memory through InMemory, build line files from a base list edited with
 * With, and compare six common fields with ExpectDrop. RunTextCases runs tables of such
 * single-file cases. The LoadDropFile tests instead write real files into a temporary working
 * directory.
 */
#include "session/drop_files.h"

#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

#include "support/file_faults.h"
#include "support/temp_dir.h"

namespace {

using session::DropFile;
using testing_support::TempWorkDir;

// A text file of these lines, each ended by CR LF as a BBS writes them.
std::string Lines(const std::vector<std::string>& lines) {
  // Every line, the last included, ends in CR LF.
  std::string text;
  for (const auto& line : lines) text += line + "\r\n";
  return text;
}

// The bytes source a reader gets, over files held in memory.
session::DropFileBytes InMemory(std::vector<std::string> files) {
  // The lambda owns the files by moving them into its capture, so it outlives the argument. A
  // request names a file by index, a byte offset and a length, and a length of npos asks for the
  // whole file.
  return [files = std::move(files)](std::size_t file, std::int64_t offset,
                                    std::size_t length) -> std::optional<std::string> {
    // A file index past the list gives no value, which the PCBOARD.SYS cases show the reader
    // reports as a failure of that file.
    if (file >= files.size()) return std::nullopt;
    const std::string& bytes = files[file];
    if (length == std::string::npos) return bytes;
    // The range must lie inside the file. On an 800-byte file, offset 400 with length 400 is read,
    // but offset 401 with length 400 gives no value.
    if (offset < 0 || static_cast<std::size_t>(offset) + length > bytes.size()) return std::nullopt;
    return bytes.substr(static_cast<std::size_t>(offset), length);
  };
}

// Replaces 1-based lines of `base`; a line number beyond its end cuts the file there.
std::vector<std::string> With(std::vector<std::string> base,
                              const std::vector<std::pair<int, std::string>>& changes) {
  // Line numbers are 1-based. Because `at` is used, a number past the end of `base` throws
  // std::out_of_range.
  for (const auto& [line, text] : changes) base.at(static_cast<std::size_t>(line - 1)) = text;
  return base;
}

// The six fields every reader fills and every case compares. In these tables a comPort of 0 goes
// with a local call.
struct Expected {
  std::int16_t comPort;
  std::int32_t baudRate;
  std::string callerName;
  std::int16_t securityLevel;
  std::int16_t timeLimit;
  bool ansiEnabled;
};

void ExpectDrop(const DropFile& drop, const Expected& e) {
  EXPECT_EQ(drop.comPort, e.comPort);
  EXPECT_EQ(drop.baudRate, e.baudRate);
  EXPECT_EQ(drop.callerName, e.callerName);
  EXPECT_EQ(drop.securityLevel, e.securityLevel);
  EXPECT_EQ(drop.timeLimit, e.timeLimit);
  EXPECT_EQ(drop.ansiEnabled, e.ansiEnabled);
}

struct TextCase {
  const char* name;
  std::vector<std::string> lines;
  // When this is true the reader must fail on file 0, and `expected` is not looked at.
  bool readError;
  Expected expected;  // when there is no read error
};

// Each case is a single file at index 0. A failure must name that file, and the fields are then
// skipped.
void RunTextCases(session::DropFileReader reader, const std::vector<TextCase>& cases) {
  for (const TextCase& c : cases) {
    SCOPED_TRACE(c.name);
    DropFile drop;
    const auto failed = reader(InMemory({Lines(c.lines)}), drop);
    ASSERT_EQ(failed.has_value(), c.readError);
    if (c.readError) {
      EXPECT_EQ(*failed, 0u);
      continue;
    }
    ExpectDrop(drop, c.expected);
  }
}

// DOOR.SYS as a BBS writes it: port, speed, data bits, node, locked rate,
// four flags, name, city, two phones, password, security, calls, last date,
// seconds and minutes left, graphics, page length, expert mode.
const std::vector<std::string> kDoorSys = {
    "COM1:",    "19200",        "8",        "1",        "19200",  "Y",   "Y", "Y",        "Y",
    "JOHN DOE", "ANYTOWN, USA", "555-1212", "555-1212", "SECRET", "100", "5", "01/01/96", "3600",
    "60",       "GR",           "23",       "Y"};

TEST(DoorSys, Fields) {
  const Expected base{1, 19200, "JOHN DOE", 100, 60, true};
  RunTextCases(session::ReadDoorSys,
               {
                   {"all fields", kDoorSys, false, base},
                   {"COM0 is local and its speed line is not read",
                    With(kDoorSys, {{1, "COM0:"}, {2, "fast"}}),
                    false,
                    {0, 0, "JOHN DOE", 100, 60, true}},
                   {"COM2 without the colon",
                    With(kDoorSys, {{1, "COM2"}}),
                    false,
                    {2, 19200, "JOHN DOE", 100, 60, true}},
                   {"a port that is not a digit is 0",
                    With(kDoorSys, {{1, "COMX:"}}),
                    false,
                    {0, 0, "JOHN DOE", 100, 60, true}},
                   {"gr is not GR",
                    With(kDoorSys, {{20, "gr"}}),
                    false,
                    {1, 19200, "JOHN DOE", 100, 60, false}},
                   {"NG is no ANSI",
                    With(kDoorSys, {{20, "NG"}}),
                    false,
                    {1, 19200, "JOHN DOE", 100, 60, false}},
                   {"GR with a trailing blank is no ANSI",
                    With(kDoorSys, {{20, "GR "}}),
                    false,
                    {1, 19200, "JOHN DOE", 100, 60, false}},
                   {"a number followed by text on its line", With(kDoorSys, {{15, "100 (sysop)"}}),
                    false, base},
                   {"leading blanks and tabs before a number", With(kDoorSys, {{19, " \t 60"}}),
                    false, base},
                   // The empty security line takes its number from line 16; every later
                   // field is read one line further down.
                   {"an empty number line shifts the rest",
                    With(kDoorSys, {{15, ""}, {16, "5"}, {19, "60"}, {20, "45"}, {21, "GR"}}),
                    false,
                    {1, 19200, "JOHN DOE", 5, 45, true}},
                   {"the end of the file gives 0",
                    {"COM1:", "2400", "8", "1"},
                    false,
                    {1, 2400, "", 0, 0, false}},
                   {"a node that is not a number", With(kDoorSys, {{4, "one"}}), true, {}},
                   {"a speed that is not a number", With(kDoorSys, {{2, "19200bps"}}), true, {}},
                   {"minutes beyond 16 bits are held at the limit",
                    With(kDoorSys, {{19, "99999"}}),
                    false,
                    {1, 19200, "JOHN DOE", 100, 32767, true}},
               });
}

// DOOR32.SYS: comm type, handle, speed, BBS name, user record, real name,
// handle, security, minutes, emulation, node.
const std::vector<std::string> kDoor32 = {
    "2", "5", "38400", "Mystic BBS 1.12", "12", "Jane Caller", "Jane", "50", "45", "1", "3"};

TEST(Door32Sys, Fields) {
  const Expected base{0, 38400, "Jane Caller", 50, 45, true};
  RunTextCases(session::ReadDoor32,
               {
                   {"all fields", kDoor32, false, base},
                   {"emulation 0 is ASCII",
                    With(kDoor32, {{10, "0"}}),
                    false,
                    {0, 38400, "Jane Caller", 50, 45, false}},
                   {"emulation 2 and above is ANSI", With(kDoor32, {{10, "2"}}), false, base},
                   {"no real name: the handle",
                    With(kDoor32, {{6, ""}}),
                    false,
                    {0, 38400, "Jane", 50, 45, true}},
                   {"a real name of blanks: the handle",
                    With(kDoor32, {{6, "   "}}),
                    false,
                    {0, 38400, "Jane", 50, 45, true}},
                   {"a real name of control characters: the handle",
                    With(kDoor32, {{6, "\x01\x1b"}}),
                    false,
                    {0, 38400, "Jane", 50, 45, true}},
                   {"trailing lines are ignored",
                    [] {
                      // Lines past the eleventh are not read.
                      auto lines = kDoor32;
                      lines.push_back("anything at all");
                      return lines;
                    }(),
                    false, base},
                   {"comm type 3 is unknown", With(kDoor32, {{1, "3"}}), true, {}},
                   {"comm type not a number", With(kDoor32, {{1, "telnet"}}), true, {}},
                   // What a BBS writes for a door it runs on standard I/O; the
                   // handle matters only where the door would use the socket.
                   {"telnet without a socket", With(kDoor32, {{2, "-1"}}), false, base},
                   {"node not a number", With(kDoor32, {{11, "three"}}), true, {}},
               });
  // The comm type and handle are not in Expected, so they are checked on a separate read of the
  // base file.
  DropFile drop;
  ASSERT_FALSE(session::ReadDoor32(InMemory({Lines(kDoor32)}), drop));
  EXPECT_EQ(drop.commType, 2);
  EXPECT_EQ(drop.commHandle, 5);
}

// DORINFO1.DEF: BBS name, sysop first and last name, port, speed, network,
// first name, last name, city, graphics, security, minutes.
const std::vector<std::string> kDorinfo = {
    "MY BBS", "SYS", "OP", "COM2", "2400 BAUD,N,8,1", "0", "JOHN", "DOE", "TOWN", "1", "30", "45"};

TEST(Dorinfo, Fields) {
  // Line numbers used: 4 port, 5 speed text, 7 first name, 8 last name, 10 graphics, 11 security,
  // 12 minutes. The two name lines are joined with one blank and the result is trimmed as a whole.
  // So '  JOHN ' and ' DOE  ' give JOHN, three blanks, then DOE, and an empty last name leaves no
  // blank at the end. Only graphics 1 is ANSI. The speed must be followed by a blank.
  const Expected base{2, 2400, "JOHN DOE", 30, 45, true};
  RunTextCases(
      session::ReadDorinfo,
      {
          {"first and last name with one blank between", kDorinfo, false, base},
          {"local speed",
           With(kDorinfo, {{4, "COM0"}, {5, "0 BAUD,N,8,1"}}),
           false,
           {0, 0, "JOHN DOE", 30, 45, true}},
          {"graphics 0 is no ANSI",
           With(kDorinfo, {{10, "0"}}),
           false,
           {2, 2400, "JOHN DOE", 30, 45, false}},
          {"graphics 2 is no ANSI",
           With(kDorinfo, {{10, "2"}}),
           false,
           {2, 2400, "JOHN DOE", 30, 45, false}},
          {"an alias and an empty last name: no blank at the end",
           With(kDorinfo, {{7, "ANNWWIV6"}, {8, ""}}),
           false,
           {2, 2400, "ANNWWIV6", 30, 45, true}},
          {"blanks at the ends of the two lines go, those between stay",
           With(kDorinfo, {{7, "  JOHN "}, {8, " DOE  "}}),
           false,
           {2, 2400, "JOHN   DOE", 30, 45, true}},
          {"speed without a blank after it", With(kDorinfo, {{5, "2400,N,8,1"}}), true, {}},
          {"minutes not a number", With(kDorinfo, {{12, "lots"}}), true, {}},
      });
}

// CALLINFO.BBS: name, speed code, city, security, minutes, COLOR or MONO,
// ... the port on line 29 and the node on line 35.
std::vector<std::string> Callinfo(const std::string& speedCode) {
  std::vector<std::string> lines = {"JOHN DOE", speedCode, "TOWN", "20", "33", "COLOR"};
  while (lines.size() < 28) lines.push_back("x");
  lines.push_back("COM3");
  while (lines.size() < 34) lines.push_back("x");
  lines.push_back("1");
  return lines;
}

TEST(Callinfo, SpeedCodesAndFields) {
  struct Speed {
    const char* code;
    std::int32_t baudRate;
  };
  const Speed speeds[] = {{"0", 2400}, {"1", 300}, {"2", 1200},    {"3", 9600},  {"4", 19200},
                          {"5", 0},    {"7", 0},   {"fast", 2400}, {" 3", 9600}, {"-1", 0}};
  for (const Speed& speed : speeds) {
    SCOPED_TRACE(speed.code);
    DropFile drop;
    ASSERT_FALSE(session::ReadCallinfo(InMemory({Lines(Callinfo(speed.code))}), drop));
    ExpectDrop(drop, {3, speed.baudRate, "JOHN DOE", 20, 33, true});
  }
  RunTextCases(session::ReadCallinfo,
               {
                   {"MONO is no ANSI",
                    With(Callinfo("0"), {{6, "MONO"}}),
                    false,
                    {3, 2400, "JOHN DOE", 20, 33, false}},
                   {"color is not COLOR",
                    With(Callinfo("0"), {{6, "color"}}),
                    false,
                    {3, 2400, "JOHN DOE", 20, 33, false}},
                   {"node not a number", With(Callinfo("0"), {{35, "n1"}}), true, {}},
               });
}

// SFDOORS.DAT: user number, name, password, first name, speed, port,
// minutes, time, path, ANSI, security, ... the node on line 24.
std::vector<std::string> Sfdoors() {
  std::vector<std::string> lines = {"12", "JOHN DOE", "PW",     "JOHN", "9600", "2",
                                    "50", "12:00",    "C:\\SF", "TRUE", "80"};
  while (lines.size() < 23) lines.push_back("0");
  lines.push_back("4");
  return lines;
}

TEST(Sfdoors, Fields) {
  // ANSI needs the exact TRUE. Unlike DOOR.SYS, the port line must be a bare number, so COM2 is a
  // read error.
  RunTextCases(session::ReadSfdoors,
               {
                   {"all fields", Sfdoors(), false, {2, 9600, "JOHN DOE", 80, 50, true}},
                   {"FALSE is no ANSI",
                    With(Sfdoors(), {{10, "FALSE"}}),
                    false,
                    {2, 9600, "JOHN DOE", 80, 50, false}},
                   {"port not a number", With(Sfdoors(), {{6, "COM2"}}), true, {}},
                   {"node not a number", With(Sfdoors(), {{24, "four"}}), true, {}},
               });
}

// CHAIN.TXT: user number, handle, real name, ... security on 11, ANSI on 14,
// seconds left on 16, speed on 20, port on 21.
std::vector<std::string> ChainTxt(const std::string& seconds) {
  std::vector<std::string> lines = {
      "7",   "JD",    "John Doe", "",  "30", "M", "0",     "01/01/96",         "25",
      "80",  "60",    "0",        "0", "1",  "0", seconds, "C:\\WWIV\\GFILES", "C:\\WWIV\\DATA",
      "log", "14400", "1"};
  return lines;
}

TEST(ChainTxt, Fields) {
  RunTextCases(
      session::ReadChainTxt,
      {
          {"the full name, not the handle",
           ChainTxt("3600"),
           false,
           {1, 14400, "John Doe", 60, 60, true}},
          {"119 seconds are one minute",
           ChainTxt("119"),
           false,
           {1, 14400, "John Doe", 60, 1, true}},
          {"59 seconds are none", ChainTxt("59"), false, {1, 14400, "John Doe", 60, 0, true}},
          {"ANSI only for 1",
           With(ChainTxt("120"), {{14, "Y"}}),
           false,
           {1, 14400, "John Doe", 60, 2, false}},
          // WWIV writes the seconds with a fraction: the whole seconds count.
          {"seconds with a fraction",
           ChainTxt("     595.00"),
           false,
           {1, 14400, "John Doe", 60, 9, true}},
          {"a fraction of a second is dropped",
           ChainTxt("3599.99"),
           false,
           {1, 14400, "John Doe", 60, 59, true}},
          {"a point with no fraction",
           ChainTxt("120."),
           false,
           {1, 14400, "John Doe", 60, 2, true}},
          {"seconds not a number", ChainTxt("lots"), true, {}},
          {"no whole part", ChainTxt(".50"), true, {}},
          {"a fraction that is not digits", ChainTxt("595.0x"), true, {}},
          {"two points", ChainTxt("5.9.5"), true, {}},
          {"a comma is no point", ChainTxt("595,00"), true, {}},
      });
}

// TRIBBS.SYS: user number, name, password, security, expert, ANSI, minutes,
// phone, city, birthday, node, port, speed.
const std::vector<std::string> kTribbs = {"5", "JOHN DOE", "PW",  "25", "N", "Y",    "40",
                                          "1", "TOWN",     "1/1", "2",  "1", "28800"};

TEST(Tribbs, Fields) {
  // Line numbers used: 2 name, 4 security, 6 ANSI, 7 minutes, 11 node, 12 port, 13 speed. ANSI
  // needs an upper-case Y, and a node of #2 is a read error.
  RunTextCases(
      session::ReadTribbs,
      {
          {"all fields", kTribbs, false, {1, 28800, "JOHN DOE", 25, 40, true}},
          {"y is not Y", With(kTribbs, {{6, "y"}}), false, {1, 28800, "JOHN DOE", 25, 40, false}},
          {"node not a number", With(kTribbs, {{11, "#2"}}), true, {}},
      });
}

// PCBOARD.SYS and USERS: the fields at their byte offsets.
std::string Pcboard(std::uint16_t record, const std::string& speed, char port = '1') {
  // Builds a 128-byte PCBOARD.SYS with the fields the reader takes: byte 11 ANSI flag, bytes 18 to
  // 22 speed text, bytes 23 and 24 the USERS record number with the low byte first, a name field
  // from byte 84, minutes at 109 and 110, and the port digit at 125.
  std::string bytes(128, ' ');
  bytes[11] = 'Y';
  bytes.replace(18, 5, speed);
  bytes[23] = static_cast<char>(record & 0xFF);
  bytes[24] = static_cast<char>(record >> 8);
  bytes.replace(84, 25, "  JOHN DOE                ");
  bytes[109] = static_cast<char>(0x2C);  // 300 minutes, low byte first
  bytes[110] = static_cast<char>(0x01);
  bytes[125] = port;
  return bytes;
}

// Each USERS record is 400 zero bytes with byte 107 set to 10 plus its index, so record 1 reads as
// security 10 and record 3 as 12.
std::string Users(int records) {
  std::string bytes;
  for (int i = 0; i < records; ++i) {
    std::string record(400, '\0');
    record[107] = static_cast<char>(10 + i);
    bytes += record;
  }
  return bytes;
}

TEST(Pcboard, FieldsAndTheUsersRecord) {
  struct Case {
    const char* name;
    std::string pcboard;
    std::string users;
    std::optional<std::size_t> failedFile;
    Expected expected;
  };
  // Records count from 1. Record 0, or a record past the last one, is a failure of file 1, which
  // is USERS. A PCBOARD.SYS one byte short of 128 is a failure of file 0.
  const Case cases[] = {
      {"speed with a leading blank",
       Pcboard(3, " 2400"),
       Users(3),
       std::nullopt,
       {1, 2400, "JOHN DOE", 12, 300, true}},
      {"Local gives 0",
       Pcboard(1, "Local", '0'),
       Users(3),
       std::nullopt,
       {0, 0, "JOHN DOE", 10, 300, true}},
      {"the first record",
       Pcboard(1, "14400"),
       Users(1),
       std::nullopt,
       {1, 14400, "JOHN DOE", 10, 300, true}},
      {"record 0 is a read error of USERS", Pcboard(0, " 2400"), Users(3), 1, {}},
      {"a record beyond the end of USERS", Pcboard(4, " 2400"), Users(3), 1, {}},
      {"a short PCBOARD.SYS", Pcboard(1, " 2400").substr(0, 127), Users(3), 0, {}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    DropFile drop;
    EXPECT_EQ(session::ReadPcboard(InMemory({c.pcboard, c.users}), drop), c.failedFile);
    if (!c.failedFile) ExpectDrop(drop, c.expected);
  }
  DropFile drop;
  // Any byte other than Y at offset 11 turns ANSI off.
  std::string noAnsi = Pcboard(1, " 2400");
  noAnsi[11] = 'N';
  ASSERT_FALSE(session::ReadPcboard(InMemory({noAnsi, Users(1)}), drop));
  EXPECT_FALSE(drop.ansiEnabled);
}

TEST(CleanCallerName, RemovesControlCharacters) {
  // Bytes below 0x20, and 0x7f, are removed and everything else is kept. ESC and BEL go, but the
  // [2J after the ESC stays as plain text.
  EXPECT_EQ(session::CleanCallerName("JO\x1b[2JHN\a DOE\x7f"), "JO[2JHN DOE");
  EXPECT_EQ(session::CleanCallerName(std::string("\0\x01\x1f", 3)), "");
  // CP437 letters stay.
  EXPECT_EQ(session::CleanCallerName("J\x94rg"), "J\x94rg");
}

TEST(BbsTypes, EveryWordIsFoundAndOnlyInUpperCase) {
  // Each listed type must be found as that very entry. The lookup is exact, so lower case, a
  // trailing blank or an empty word finds nothing.
  for (const auto& type : session::BbsTypes()) EXPECT_EQ(session::FindBbsType(type.word), &type);
  EXPECT_EQ(session::FindBbsType("gap"), nullptr);
  EXPECT_EQ(session::FindBbsType("GAP "), nullptr);
  EXPECT_EQ(session::FindBbsType(""), nullptr);
}

TEST(LoadDropFile, FindsTheFileAndItsDirectoryWhateverTheirCase) {
  TempWorkDir dir;
  dir.Write("Node1/Door.Sys", Lines(With(kDoorSys, {{10, "JO\x1b[2JHN\a DOE"}})));
  // The BBS gives the directory with a backslash and a different case, yet the reader finds
  // Node1/Door.Sys on disk.
  auto loaded = session::LoadDropFile(*session::FindBbsType("GAP"), "node1\\");
  ASSERT_TRUE(std::holds_alternative<DropFile>(loaded))
      << std::get<session::DropFileProblem>(loaded).message;
  // The name is cleaned of control characters before anything uses it.
  EXPECT_EQ(std::get<DropFile>(loaded).callerName, "JO[2JHN DOE");
  // An absolute path in upper case also finds the directory and file.
  loaded = session::LoadDropFile(*session::FindBbsType("GAP"), (dir.path() / "NODE1/").string());
  EXPECT_TRUE(std::holds_alternative<DropFile>(loaded));
}

TEST(Pcboard, ANameOfExactly25CharactersKeepsItsLastLetter) {
  // A name filling all 25 bytes, with no blank after it, keeps its last letter Z.
  std::string pcboard = Pcboard(1, " 2400");
  const std::string name = "JOHNATHAN Q PUBLIC-SMITHZ";
  ASSERT_EQ(name.size(), 25u);
  pcboard.replace(84, 25, name);
  DropFile drop;
  ASSERT_FALSE(session::ReadPcboard(InMemory({pcboard, Users(1)}), drop));
  EXPECT_EQ(drop.callerName, name);
}

TEST(LoadDropFile, DropFilesAreOpenedForReadingOnly) {
  // On a disk where nothing may be opened for writing every drop file still
  // reads: the door never asks the BBS's files for more than reading.
  TempWorkDir dir;
  dir.Write("node1/DOOR.SYS", Lines(kDoorSys));
  dir.Write("node1/PCBOARD.SYS", Pcboard(2, " 9600"));
  dir.Write("node1/USERS", Users(2));
  // From here on, every open for writing fails. Both the DOOR.SYS reader and the PCBOARD.SYS
  // reader with its USERS file must still load.
  testing_support::ScopedFileFaults readOnly(testing_support::FaultPlan::ReadOnly());
  for (const char* word : {"GAP", "PCB"}) {
    const auto loaded = session::LoadDropFile(*session::FindBbsType(word), "node1\\");
    ASSERT_TRUE(std::holds_alternative<DropFile>(loaded))
        << word << ": " << std::get<session::DropFileProblem>(loaded).message;
    EXPECT_EQ(std::get<DropFile>(loaded).callerName, "JOHN DOE") << word;
  }
}

// Every drop file's name reaches the session without blanks at either end,
// so that the same caller is one player whichever drop file the BBS writes.
TEST(LoadDropFile, EveryDropFilesNameLosesItsBlanksAtBothEnds) {
  const std::string padded = "  odd caller  ";
  struct Case {
    const char* word;
    std::vector<std::pair<std::string, std::string>> files;
  };
  std::string pcboard = Pcboard(1, " 2400");
  // The same padded name in PCBOARD.SYS's 25-byte name field. For DORINFO1.DEF below, the padding
  // is split across the first-name and last-name lines.
  pcboard.replace(84, 25, "  odd caller             ");
  const Case cases[] = {
      {"GAP", {{"DOOR.SYS", Lines(With(kDoorSys, {{10, padded}}))}}},
      {"DOOR32", {{"DOOR32.SYS", Lines(With(kDoor32, {{6, padded}}))}}},
      {"RBBS", {{"DORINFO1.DEF", Lines(With(kDorinfo, {{7, "  odd"}, {8, "caller  "}}))}}},
      {"WC", {{"CALLINFO.BBS", Lines(With(Callinfo("0"), {{1, padded}}))}}},
      {"SF", {{"SFDOORS.DAT", Lines(With(Sfdoors(), {{2, padded}}))}}},
      {"WWIV", {{"CHAIN.TXT", Lines(With(ChainTxt("595"), {{3, padded}}))}}},
      {"TRIBBS", {{"TRIBBS.SYS", Lines(With(kTribbs, {{2, padded}}))}}},
      {"PCB", {{"PCBOARD.SYS", pcboard}, {"USERS", Users(1)}}},
      // A tab counts as a control character and goes before the blanks do.
      {"GAP", {{"DOOR.SYS", Lines(With(kDoorSys, {{10, " \todd caller\t "}}))}}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.word);
    // A fresh directory for each case, so only that format's files are present.
    TempWorkDir dir;
    for (const auto& [name, bytes] : c.files) dir.Write("node1/" + name, bytes);
    const auto loaded = session::LoadDropFile(*session::FindBbsType(c.word), "node1\\");
    ASSERT_TRUE(std::holds_alternative<DropFile>(loaded))
        << std::get<session::DropFileProblem>(loaded).message;
    EXPECT_EQ(std::get<DropFile>(loaded).callerName, "odd caller");
  }
}

}  // namespace
