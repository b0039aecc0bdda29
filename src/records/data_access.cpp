#include "records/data_access.h"

#include <cstring>
#include <string_view>

#include "platform/file_access.h"
#include "platform/files.h"
#include "records/data_files.h"

namespace records {
namespace {

std::optional<DataWriteProblem> ProblemWith(std::string_view dosPath, bool recursive) {
  const platform::WriteAccess access = platform::CheckWriteAccess(dosPath);
  if (!access.exists || access.writable) return std::nullopt;
  DataWriteProblem problem;
  problem.path = platform::AbsoluteHostPath(dosPath);
  problem.owner = access.owner;
  problem.runner = platform::RunningUserName();
  problem.reason = std::strerror(access.error);
  problem.fix = std::string("sudo chown ") + (recursive ? "-R " : "") + problem.runner + ": '" +
                problem.path + "'";
  return problem;
}

}  // namespace

std::optional<DataWriteProblem> FindDataWriteProblem() {
  // Before the first call there is no data/: the door makes it here.
  if (!platform::DirExists(kDataDirectory)) return ProblemWith(".", false);
  const std::string data(kDataDirectory);
  if (auto problem = ProblemWith(data, true)) return problem;
  for (const std::string& name : platform::ListMatching(data, "*"))
    if (auto problem = ProblemWith(data + "/" + name, false)) {
      // One file of another user is seldom alone: the fix takes them all.
      problem->fix =
          "sudo chown -R " + problem->runner + ": '" + platform::AbsoluteHostPath(data) + "'";
      return problem;
    }
  return std::nullopt;
}

std::string DataWriteProblemText(const DataWriteProblem& problem) {
  return "cannot write '" + problem.path + "' (" + problem.reason + "): it belongs to " +
         problem.owner + " and the door runs as " + problem.runner +
         "; fix it with: " + problem.fix;
}

}  // namespace records
