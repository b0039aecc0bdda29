#include "call/call_flow.h"

#include <cerrno>
#include <cstring>
#include <string>

#include "call/call_setup.h"
#include "call/end_of_call.h"
#include "call/menus.h"
#include "os/files.h"
#include "os/program_end.h"
#include "os/write_access.h"
#include "records/busy_lock.h"
#include "formats/data_files.h"
#include "session/session_start.h"
#include "sysop/supervision.h"

namespace call {

namespace {

// A data directory this user may not write fails every call at its first
// write, with a bare error number and no line in the call log: the door
// says instead what stands in the way and how to put it right.
[[noreturn]] void UnwritableFailure(door::Door& door, const os::WriteAccessProblem& problem,
                                    std::string_view fix) {
  const std::string plain =
      "ERROR: The door cannot write " + problem.path + " (" + std::strerror(problem.error) +
      "): it belongs to " + problem.owner + " and the door runs as " + problem.runningAs + "." +
      (fix.empty() ? std::string() : " Put it right with: " + std::string(fix));
  session::StartUpFailure(door, std::string(session::kMessageBullet) + " " + plain, plain);
}

bool OwnershipError(int error) {
  return error == EACCES || error == EPERM;
}

}  // namespace

void EnsureDataDirectory(door::Door& door) {
  if (os::DirExists(formats::kDataDirectory)) return;
  const int error = os::MakeDirectory(formats::kDataDirectory);
  // Another node starting on a new door directory at the same moment may
  // have made it between the look and the making.
  if (error == 0 || (error == EEXIST && os::DirExists(formats::kDataDirectory))) return;
  if (OwnershipError(error)) {
    const os::WriteAccessProblem problem = os::DescribeUnwritable(".", error);
    UnwritableFailure(door, problem,
                      "sudo install -d -o " + problem.runningAs + " " +
                          os::AbsoluteHostPath(formats::kDataDirectory));
  }
  os::ThrowFileError("make directory", std::string(formats::kDataDirectory), error);
}

void CheckDataWritable(door::Door& door) {
  const auto problem = os::FindUnwritable(formats::kDataDirectory);
  if (!problem) return;
  UnwritableFailure(door, *problem,
                    OwnershipError(problem->error)
                        ? "sudo chown -R " + problem->runningAs + ": " +
                              os::AbsoluteHostPath(formats::kDataDirectory)
                        : std::string());
}

void RunCall(door::Door& door, Call& call) {
  door.session.programTitle = NIBBLET_TITLE;
  EnsureDataDirectory(door);
  CheckDataWritable(door);
  records::RemoveBusyLock();
  // Ctrl-Break at the local keyboard is an ordinary key here: the console
  // reads it raw, so it never stops the program.
  call.playAllowed = true;
  try {
    StartUp(door, call);
    call.minutesCounted = true;
    CheckAnsi(door, call);
    if (call.playAllowed) MainMenu(door, call);
    ShortMenu(door, call);
  } catch (const os::ProgramEnd&) {
    // The door layer ended the call (carrier, time, inactivity, the sysop's
    // quit key): the minutes this call used still count against today's.
    if (call.minutesCounted && !call.minutesStored) StoreMinutesLeft(door, call);
    throw;
  }
  EndOfCall(door, call, kExitNormal);
}

void NoteCallSummary(door::Door& door, const Call& call) {
  const game::Game& game = call.game;
  door.summary.gamesPlayed = game.gamesStarted;
  // The figures the records hold: a game counts against the day as it
  // starts, but its score reaches the records only when it is over, so a
  // game cut short by a hang-up or a signal adds nothing to `best`.
  door.summary.bestScore = game.bestFinishedScore;
}

std::vector<std::string> SysopNotes(const Call& call) {
  std::vector<std::string> notes;
  for (const game::SkippedMaze& skipped : call.skippedMazes)
    notes.push_back("skipped " + skipped.fileName + ": " + skipped.reason + ".");
  notes.insert(notes.end(), call.sysopNotes.begin(), call.sysopNotes.end());
  return notes;
}

void ProgramEntry(door::Door& door, Call& call) {
  try {
    RunCall(door, call);
  } catch (...) {
    NoteCallSummary(door, call);
    throw;
  }
}

}  // namespace call
