#include "call/call_flow.h"

#include <algorithm>
#include <cerrno>
#include <string>

#include "call/call_setup.h"
#include "call/end_of_call.h"
#include "call/menus.h"
#include "platform/files.h"
#include "platform/program_end.h"
#include "records/busy_lock.h"
#include "records/data_files.h"
#include "sysop/supervision.h"
#include "text/dos_files.h"

namespace call {

void EnsureDataDirectory() {
  if (text::DirExists(records::kDataDirectory)) return;
  const int error = platform::MakeDirectory(records::kDataDirectory);
  // Another node starting on a new door directory at the same moment may
  // have made it between the look and the making.
  if (error == 0 || (error == EEXIST && text::DirExists(records::kDataDirectory))) return;
  platform::ThrowFileError("make directory", std::string(records::kDataDirectory), error);
}

void RunCall(door::Door& door, Call& call) {
  door.session.programTitle = NIBBLET_TITLE;
  EnsureDataDirectory();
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
  } catch (const platform::ProgramEnd&) {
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
  door.summary.bestScore = std::max(game.bestFinishedScore, game.board.score);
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
