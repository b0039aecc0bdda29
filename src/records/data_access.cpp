#include "records/data_access.h"

#include <cstring>
#include <string_view>

#include "os/files.h"
#include "os/write_access.h"
#include "formats/data_files.h"

namespace records {
namespace {

std::optional<DataWriteProblem> ProblemWith(std::string_view dosPath) {
  const os::WriteAccess access = os::CheckWriteAccess(dosPath);
  if (!access.exists || access.writable) return std::nullopt;
  DataWriteProblem problem;
  problem.path = os::AbsoluteHostPath(dosPath);
  problem.owner = access.owner;
  problem.runner = os::RunningUserName();
  problem.reason = std::strerror(access.error);
  problem.fix = "sudo chown " + problem.runner + ": '" + problem.path + "'";
  return problem;
}

}  // namespace

std::optional<DataWriteProblem> FindDataWriteProblem() {
  // Before the first call there is no data/: the door makes it here.
  if (!os::DirExists(formats::kDataDirectory)) return ProblemWith(".");
  const auto unwritable = os::FindUnwritable(formats::kDataDirectory);
  if (!unwritable) return std::nullopt;
  DataWriteProblem problem;
  problem.path = unwritable->path;
  problem.owner = unwritable->owner;
  problem.runner = unwritable->runningAs;
  problem.reason = std::strerror(unwritable->error);
  // One file of another user is seldom alone: the fix takes them all.
  problem.fix =
      "sudo chown -R " + problem.runner + ": '" + os::AbsoluteHostPath(formats::kDataDirectory) + "'";
  return problem;
}

std::string DataWriteProblemText(const DataWriteProblem& problem) {
  return "cannot write '" + problem.path + "' (" + problem.reason + "): it belongs to " +
         problem.owner + " and the door runs as " + problem.runner +
         "; fix it with: " + problem.fix;
}

}  // namespace records
