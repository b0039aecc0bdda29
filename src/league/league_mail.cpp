/*
 * Hands this board's league file to the mail and takes other boards' files from the inbound,
 * keeping one file per board in the league data directory. SendLeague first lets KeepChampions
 * close any finished month, then rewrites the board's own kept file. HandOver then either copies
 * that file into a file-echo directory, or adds its absolute path to each recipient's flow file
 * through FlowFilePath and AttachToFlow. ReceiveLeague lists the inbound and reads each candidate
 * under the size limit. RefusalOf then decides whether the file replaces the kept one or is moved
 * into bad/, and each send and each received or refused file gets a call-log line through Log.
 */
#include "league/league_mail.h"

#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <system_error>

#include "league/league_table.h"
#include "console/cp437.h"
#include "os/files.h"
#include "records/call_log.h"
#include "text/string_text.h"

namespace league {
namespace {

namespace fs = std::filesystem;

// How long a node waits for the mailer to finish a session with a member
// before it leaves the file for the next send, and how often it looks.
constexpr int kBusyWaitMs = 2000;
// With these two values AttachToFlow tries the flag after 0, 100, ... 2000 ms of waiting: 21 tries
// and 20 sleeps before it gives up.
constexpr int kBusyRetryMs = 100;

// Zero-padded lower-case hex of `digits` places, as the outbound's names are built: Hex(234, 4)
// gives "00ea".
std::string Hex(int value, int digits) {
  char text[16];
  std::snprintf(text, sizeof text, "%0*x", digits, static_cast<unsigned>(value));
  return text;
}

std::string MonthText(int year, int month) {
  char text[16];
  std::snprintf(text, sizeof text, "%04d-%02d", year, month);
  return text;
}

// Escapes quotes and backslashes and turns control bytes into '?', so a board name or a refusal
// can neither end the quoted field nor split the log line.
std::string Quoted(std::string_view utf8) {
  std::string out = "\"";
  for (const char c : utf8) {
    if (c == '"' || c == '\\') out += '\\';
    out += static_cast<unsigned char>(c) < 0x20 || c == 0x7F ? '?' : c;
  }
  return out + "\"";
}

// A log line that cannot be written becomes a report problem; it never stops the send or the
// receive.
void Log(door::Door& door, MailReport& report, const std::string& fields) {
  const std::string problem =
      records::AppendLogLine(door, records::LogTimestamp(door.clock.Now()) + " " + fields + "\n");
  if (!problem.empty()) report.problems.push_back(problem);
}

// The hub counts as a member even when the members list does not name it.
bool IsMember(const LeagueConfig& config, const FtnAddress& address) {
  return std::find(config.members.begin(), config.members.end(), address) !=
             config.members.end() ||
         (config.hub && *config.hub == address);
}

// Adds `line` to the flow file unless it is there already, under the
// node's busy flag as the mailer takes it ("" or what went wrong).
std::string AttachToFlow(door::Door& door, const std::string& flow, const std::string& line) {
  // The zone or point directory may not exist yet, and the busy flag cannot be created inside a
  // missing directory.
  std::error_code error;
  fs::create_directories(fs::path(flow).parent_path(), error);
  if (error) return "cannot make '" + fs::path(flow).parent_path().string() + "': " + error.message();
  // The flag has the flow file's stem: 00ea0005.flo takes 00ea0005.bsy.
  const std::string busy = fs::path(flow).replace_extension(".bsy").string();
  std::FILE* flag = nullptr;
  for (int waited = 0;; waited += kBusyRetryMs) {
    // Mode "wx" creates the file only when it does not exist yet, so the flag's existence is the
    // lock; it is closed at once and held until the remove below.
    flag = std::fopen(busy.c_str(), "wx");
    if (flag || waited >= kBusyWaitMs) break;
    door.clock.Sleep(kBusyRetryMs);
  }
  // Without the flag nothing is written, so the flow file never changes while a mailer session
  // holds it.
  if (!flag) return "the outbound is busy with '" + busy + "'; the file goes with the next send";
  std::fclose(flag);
  std::string problem;
  int readError = 0;
  const auto old = os::ReadWholeFile(flow, readError);
  bool present = false;
  if (old) {
    std::size_t at = 0;
    // Each existing line is compared without its CR and without one leading directive character,
    // so "^/x/NL0ABCDE.LGF" counts as the same file and a second send adds no second line.
    while (at < old->size()) {
      const std::size_t end = old->find('\n', at);
      std::string entry = old->substr(at, end == std::string::npos ? end : end - at);
      at = end == std::string::npos ? old->size() : end + 1;
      if (!entry.empty() && entry.back() == '\r') entry.pop_back();
      if (!entry.empty() && std::string_view("^#~-!").find(entry[0]) != std::string_view::npos)
        entry.erase(0, 1);
      present = present || entry == line;
    }
  }
  if (!present) {
    // The line goes in without a directive prefix, which in a flow file means the mailer sends the
    // file and leaves it in place, as the kept copy must stay.
    const int appendError = os::AppendToFile(flow, line + "\n");
    if (appendError != 0)
      problem = "cannot write '" + flow + "': " + std::to_string(appendError);
  }
  // The flag is removed on every path once it was taken, a failed append included.
  std::remove(busy.c_str());
  return problem;
}

// Where a new file goes: the kept copy replaced whole.
std::string WriteKept(const std::string& fileName, std::string_view bytes) {
  // A failed MakeDirectory counts only when the directory is still missing afterwards, as when
  // another process made it in between.
  if (!os::DirExists(kLeagueDataDirectory)) {
    const int error = os::MakeDirectory(kLeagueDataDirectory);
    if (error != 0 && !os::DirExists(kLeagueDataDirectory))
      return "cannot make '" + os::HostPath(kLeagueDataDirectory) + "'";
  }
  // The whole file is replaced under the board's name, so a newer file takes the older one's
  // place.
  if (os::ReplaceWholeFile(StoredPath(fileName), bytes) != 0)
    return "cannot write '" + os::HostPath(StoredPath(fileName)) + "'";
  return {};
}

// Hands one kept file to the mail for the addresses given.
void HandOver(door::Door& door, const LeagueConfig& config, const std::string& fileName,
              const std::vector<FtnAddress>& to, MailReport& report) {
  std::error_code error;
  // Flow files name files by their full host path, so the kept copy's path is made absolute before
  // it is attached.
  const std::string kept = fs::absolute(os::HostPath(StoredPath(fileName)), error).string();
  // For a file echo `to` plays no part: one copy under the board's file name goes into the
  // outbound directory for the tosser.
  if (config.outboundStyle == OutboundStyle::kFileEcho) {
    int readError = 0;
    const auto bytes = os::ReadWholeFile(StoredPath(fileName), readError);
    const std::string target = (fs::path(config.outboundDirectory) / fileName).string();
    if (!bytes || os::ReplaceWholeFile(target, *bytes) != 0) {
      report.problems.push_back("cannot write '" + target + "'");
      return;
    }
    report.lines.push_back("Put " + fileName + " into the file echo's directory " +
                           config.outboundDirectory + ".");
    return;
  }
  // Each recipient has its own flow file; a busy or failing one is reported and the others still
  // get their line.
  for (const FtnAddress& address : to) {
    const std::string flow = FlowFilePath(config.outboundDirectory, config.address->zone, address,
                                          config.flavour);
    const std::string problem = AttachToFlow(door, flow, kept);
    if (problem.empty())
      report.lines.push_back("Attached " + fileName + " for " + AddressText(address) + " in " +
                             flow + ".");
    else
      report.problems.push_back(problem);
  }
}

}  // namespace

// Trailing slashes are trimmed so that a zone suffix joins the directory's name. With outbound
// "/out" and our zone 2, 1:234/5 gives "/out.001/00ea0005.flo", and 2:234/5.7 with crash gives
// "/out/00ea0005.pnt/00000007.clo".
std::string FlowFilePath(const std::string& outbound, int ourZone, const FtnAddress& to,
                         Flavour flavour) {
  std::string directory = outbound;
  while (directory.size() > 1 && directory.back() == '/') directory.pop_back();
  if (to.zone != ourZone) directory += "." + Hex(to.zone, 3);
  const std::string netNode = Hex(to.net, 4) + Hex(to.node, 4);
  const std::string extension = flavour == Flavour::kCrash ? ".clo" : ".flo";
  if (to.point != 0) return directory + "/" + netNode + ".pnt/" + Hex(to.point, 8) + extension;
  return directory + "/" + netNode + extension;
}

MailReport SendLeague(door::Door& door, records::Records& records, const LeagueConfig& config) {
  MailReport report;
  // When the configuration lacks something needed for sending, nothing is written or handed over.
  if (const std::string missing = MissingForSending(config); !missing.empty()) {
    report.problems.push_back(missing);
    return report;
  }
  const os::CivilTime now = door.clock.Now();
  // A finished month is noted and its kept files removed before new files are written; a failure
  // here is reported but the send goes on, while a failure to write the own file ends it.
  if (const std::string problem = KeepChampions(now.year, now.month); !problem.empty())
    report.problems.push_back(problem);
  const LeagueFile own = OwnLeagueFile(door, records, config);
  const std::string ownName = LeagueFileName(*config.address);
  // The text is signed when the league has a password, and these exact bytes are what the members
  // receive.
  if (const std::string problem = WriteKept(ownName, LeagueFileText(own, config.password));
      !problem.empty()) {
    report.problems.push_back(problem);
    return report;
  }
  report.lines.push_back("Wrote " + ownName + " with " + std::to_string(own.scores.size()) +
                         (own.scores.size() == 1 ? " score" : " scores") + " of " +
                         MonthText(own.year, own.month) + ".");
  // With a hub the file goes to the hub alone; without one it goes to every listed member but this
  // board.
  std::vector<FtnAddress> to;
  if (config.hub) {
    to.push_back(*config.hub);
  } else {
    for (const FtnAddress& member : config.members)
      if (member != *config.address) to.push_back(member);
  }
  HandOver(door, config, ownName, to, report);
  // A relaying board forwards each other board's file of this month to every member except that
  // file's own board and itself.
  if (config.relay) {
    for (const LeagueFile& other : StoredLeagueFiles()) {
      if (other.address == *config.address || other.year != now.year || other.month != now.month)
        continue;
      std::vector<FtnAddress> onward;
      for (const FtnAddress& member : config.members)
        if (member != other.address && member != *config.address) onward.push_back(member);
      if (!onward.empty()) HandOver(door, config, LeagueFileName(other.address), onward, report);
    }
  }
  // Only the first problem goes into the log line; the report keeps them all.
  Log(door, report,
      "league=sent file=" + ownName + " scores=" + std::to_string(own.scores.size()) +
          (report.problems.empty() ? "" : " problem=" + Quoted(report.problems.front())));
  return report;
}

// The checks run in a fixed order and the first that fails is the answer, so a file from another
// league is refused as such even when it is also unsigned.
std::string RefusalOf(const LeagueFileRead& read, std::string_view name, const LeagueConfig& config,
                      const std::vector<LeagueFile>& kept, int year, int month) {
  if (!read.file) return "not a league file: " + read.problem;
  const LeagueFile& file = *read.file;
  if (file.league != config.name)
    return "for the league '" + console::Utf8FromCp437(file.league) + "', not this one";
  // A copy of this board's own file is refused, so it never replaces the copy this board writes.
  if (config.address && file.address == *config.address) return "this board's own address";
  if (!IsMember(config, file.address))
    return "from " + AddressText(file.address) + ", which is no member of the league";
  // The arrival name must equal, case aside, the name the file's own address gives, so no file can
  // take another board's place.
  if (text::UpperText(name) != LeagueFileName(file.address))
    return "its name is not the one of " + AddressText(file.address) + " (" +
           LeagueFileName(file.address) + ")";
  // Without a league password both signed and unsigned files pass and no signature is checked.
  if (!config.password.empty()) {
    if (file.hmac.empty()) return "not signed, and the league has a password";
    if (!SignatureHolds(file, config.password)) return "a signature the league's password does not give";
  }
  if (file.year != year || file.month != month)
    return "for " + MonthText(file.year, file.month) + ", not this month";
  // Sent stamps compare as text; an equal stamp counts as not newer, so the same file arriving
  // twice is set aside the second time.
  for (const LeagueFile& old : kept)
    if (old.address == file.address && old.year == file.year && old.month == file.month &&
        old.sent >= file.sent)
      return "not newer than the file kept (sent " + old.sent + ")";
  return {};
}

MailReport ReceiveLeague(door::Door& door, const LeagueConfig& config) {
  MailReport report;
  if (const std::string missing = MissingForReceiving(config); !missing.empty()) {
    report.problems.push_back(missing);
    return report;
  }
  const os::CivilTime now = door.clock.Now();
  if (const std::string problem = KeepChampions(now.year, now.month); !problem.empty())
    report.problems.push_back(problem);
  std::error_code error;
  std::vector<std::string> names;
  // Names are collected before any file is moved. symlink_status keeps links out, so only regular
  // files that sit in the inbound itself are read.
  for (fs::directory_iterator it(config.inboundDirectory, error), end; !error && it != end;
       it.increment(error)) {
    const std::string name = it->path().filename().string();
    if (!IsLeagueFileName(name)) continue;
    std::error_code statusError;
    if (!fs::is_regular_file(fs::symlink_status(it->path(), statusError))) continue;
    names.push_back(name);
  }
  if (error) {
    report.problems.push_back("cannot read the inbound '" + config.inboundDirectory +
                              "': " + error.message());
    return report;
  }
  // Sorted so that files are worked through, and logged, in a fixed order.
  std::sort(names.begin(), names.end());
  for (const std::string& name : names) {
    const fs::path path = fs::path(config.inboundDirectory) / name;
    std::error_code sizeError;
    // The size is checked first, so a file over the limit is refused without being read.
    const auto size = fs::file_size(path, sizeError);
    LeagueFileRead read;
    std::string bytes;
    if (sizeError) {
      read.problem = sizeError.message();
    } else if (size > kLeagueFileMaxBytes) {
      read.problem = "larger than " + std::to_string(kLeagueFileMaxBytes) + " bytes";
    } else {
      int readError = 0;
      const auto contents = os::ReadWholeFile(path.string(), readError);
      if (contents) {
        bytes = *contents;
        // `bytes` keeps the file exactly as it arrived; that is what is stored, so a signature
        // stays true to its bytes.
        read = ReadLeagueFile(bytes);
      } else {
        read.problem = "cannot be read";
      }
    }
    const std::string refusal =
        RefusalOf(read, name, config, StoredLeagueFiles(), now.year, now.month);
    if (refusal.empty()) {
      const std::string problem = WriteKept(LeagueFileName(read.file->address), bytes);
      if (!problem.empty()) {
        report.problems.push_back(problem);
        continue;  // left in the inbound for the next try
      }
      // The inbound file is deleted only once the kept copy is written.
      os::DeleteFile(path.string());
      ++report.accepted;
      const std::string board = console::Utf8FromCp437(read.file->board);
      report.lines.push_back("Took " + name + " from " + AddressText(read.file->address) + " (" +
                             board + ").");
      Log(door, report,
          "league=received file=" + name + " from=" + AddressText(read.file->address) +
              " board=" + Quoted(board) + " scores=" + std::to_string(read.file->scores.size()));
      continue;
    }
    ++report.rejected;
    // A refused file goes into bad/ under its own name; if the move fails it stays in the inbound,
    // is reported, and is judged again on the next receive.
    const fs::path bad = fs::path(config.inboundDirectory) / "bad";
    std::error_code moveError;
    fs::create_directories(bad, moveError);
    if (!moveError) fs::rename(path, bad / name, moveError);
    report.lines.push_back("Set " + name + " aside: " + refusal + ".");
    if (moveError)
      report.problems.push_back("cannot move '" + path.string() + "' into '" + bad.string() +
                                "': " + moveError.message());
    Log(door, report, "league=rejected file=" + name + " reason=" + Quoted(refusal));
  }
  return report;
}

}  // namespace league
