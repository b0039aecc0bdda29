// A program stopped between two of its file operations, the way databases
// are tested for crashes: the work runs in a child process that is killed
// (or whose next step fails) after its k-th step that changes the disk, for
// every k from 0 to the number of steps the whole work takes. What the child
// left on the disk is then what the next start, and every other node
// meanwhile, finds.
#pragma once

#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <cstddef>
#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>
#include <map>
#include <string>

#include "os/files.h"

namespace testing_support {

// How the work is cut short after its k-th step.
enum class CutBy {
  kKill,     // the process ends at once: no destructor, no clean-up runs
  kFailure,  // step k + 1 fails (EIO) and the program ends as it does on a fatal error
};

inline const char* CutName(CutBy cut) {
  return cut == CutBy::kKill ? "killed" : "failed";
}

// Every regular file under `directory`, with its bytes.
inline std::map<std::string, std::string> FilesUnder(const std::filesystem::path& directory) {
  std::map<std::string, std::string> files;
  if (!std::filesystem::exists(directory)) return files;
  for (const auto& entry : std::filesystem::directory_iterator(directory)) {
    if (!entry.is_regular_file()) continue;
    std::ifstream in(entry.path(), std::ios::binary);
    files[entry.path().filename().string()] =
        std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
  }
  return files;
}

// Puts `directory` back to exactly the files given.
inline void RestoreFiles(const std::filesystem::path& directory,
                         const std::map<std::string, std::string>& files) {
  std::filesystem::remove_all(directory);
  std::filesystem::create_directories(directory);
  for (const auto& [name, bytes] : files) {
    std::ofstream out(directory / name, std::ios::binary);
    out << bytes;
  }
}

// The steps that change the disk (open for writing, write, flush, rename,
// delete, make a directory) that `work` takes when nothing stops it; counted
// in a child process, so that the caller's own state stays as it was (the
// disk does not: the caller puts it back).
inline int StepsOf(const std::function<void()>& work) {
  int answer[2];
  if (pipe(answer) != 0) return -1;
  const pid_t child = fork();
  if (child < 0) return -1;
  if (child == 0) {
    close(answer[0]);
    int steps = 0;
    os::SetFileFaultHook([&steps](os::FileStep, const std::string&) {
      ++steps;
      return os::FileFault{};
    });
    try {
      work();
    } catch (...) {
      steps = -1;
    }
    [[maybe_unused]] const auto put = write(answer[1], &steps, sizeof steps);
    _exit(0);
  }
  close(answer[1]);
  int steps = -1;
  if (read(answer[0], &steps, sizeof steps) != static_cast<ssize_t>(sizeof steps)) steps = -1;
  close(answer[0]);
  int status = 0;
  while (waitpid(child, &status, 0) < 0 && errno == EINTR) {
  }
  return steps;
}

// The child's exit codes.
inline constexpr int kRanToItsEnd = 0;
inline constexpr int kEndedByAnError = 1;
inline constexpr int kKilled = 77;

// Runs `work` in a child process cut short after `steps` steps; gives the
// child's exit code (kRanToItsEnd, kEndedByAnError or kKilled).
inline int RunCutShort(const std::function<void()>& work, int steps, CutBy cut) {
  const pid_t child = fork();
  if (child < 0) return -1;
  if (child == 0) {
    int done = 0;
    os::SetFileFaultHook([&done, steps, cut](os::FileStep, const std::string&) {
      if (done++ < steps) return os::FileFault{};
      if (cut == CutBy::kKill) _exit(kKilled);
      // Only the one step fails; whatever the program does on its way out
      // reaches the disk as it would.
      return os::FileFault{done == steps + 1 ? EIO : 0, 0};
    });
    try {
      work();
    } catch (...) {
      _exit(kEndedByAnError);
    }
    _exit(kRanToItsEnd);
  }
  int status = 0;
  while (waitpid(child, &status, 0) < 0 && errno == EINTR) {
  }
  return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

}  // namespace testing_support
