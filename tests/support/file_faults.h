// A disk that fails on purpose: a plan of which steps of the file layer fail
// with which error, installed for the life of a ScopedFileFaults.
#pragma once

#include <cerrno>
#include <cstddef>
#include <string>
#include <utility>
#include <vector>

#include "os/files.h"

namespace testing_support {

struct FaultPlan {
  int error = 0;
  std::vector<os::FileStep> steps{};
  std::string fileName{};  // only the file of this name (and a copy written beside it), or every
                           // file when empty
  std::size_t bytesFirst = 0;  // for a write: bytes that reach the disk before it fails

  // The disk is full: every write fails before its first byte.
  static FaultPlan DiskFull() { return {.error = ENOSPC, .steps = {os::FileStep::kWrite}}; }
  // The disk fills up `bytes` into a write.
  static FaultPlan DiskFullInside(std::size_t bytes) {
    return {.error = ENOSPC, .steps = {os::FileStep::kWrite}, .bytesFirst = bytes};
  }
  // The file system has been mounted read-only: nothing may change.
  static FaultPlan ReadOnly() {
    using os::FileStep;
    return {.error = EROFS,
            .steps = {FileStep::kOpenForWriting, FileStep::kWrite, FileStep::kRename,
                      FileStep::kDelete, FileStep::kMakeDirectory}};
  }
  FaultPlan On(std::string name) const {
    FaultPlan plan = *this;
    plan.fileName = std::move(name);
    return plan;
  }

  bool Matches(os::FileStep step, const std::string& hostPath) const {
    bool stepListed = false;
    for (const auto listed : steps) stepListed = stepListed || listed == step;
    if (!stepListed) return false;
    if (fileName.empty()) return true;
    const auto slash = hostPath.rfind('/');
    std::string name = hostPath.substr(slash == std::string::npos ? 0 : slash + 1);
    // A new copy being written beside the file ("NAME.<process>.new") is the file's.
    if (name.ends_with(".new")) {
      const auto dot = name.rfind('.', name.size() - 5);
      if (dot != std::string::npos) name.resize(dot);
    }
    return name == fileName;
  }
};

class ScopedFileFaults {
 public:
  explicit ScopedFileFaults(FaultPlan plan) : plan_(std::move(plan)) {
    previous_ = os::SetFileFaultHook(
        [this](os::FileStep step, const std::string& hostPath) -> os::FileFault {
          if (!plan_.Matches(step, hostPath)) return {};
          ++given_;
          return {plan_.error, plan_.bytesFirst};
        });
  }
  ~ScopedFileFaults() { os::SetFileFaultHook(std::move(previous_)); }
  ScopedFileFaults(const ScopedFileFaults&) = delete;
  ScopedFileFaults& operator=(const ScopedFileFaults&) = delete;

  // How many steps the plan has failed so far.
  int FaultsGiven() const { return given_; }

 private:
  FaultPlan plan_;
  os::FileFaultHook previous_;
  int given_ = 0;
};

}  // namespace testing_support
