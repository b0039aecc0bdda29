// How a sysop's command ends when it cannot do what was asked: a message for
// standard error and the exit code (1 when the door's data do not allow it,
// 2 when the command line was wrong).
#pragma once

#include <string>

namespace admin {

inline constexpr int kExitDone = 0;
inline constexpr int kExitFailed = 1;
inline constexpr int kExitUsage = 2;

struct AdminFailure {
  int exitCode = kExitFailed;
  std::string message;
};

[[noreturn]] inline void Fail(std::string message) {
  throw AdminFailure{kExitFailed, std::move(message)};
}
[[noreturn]] inline void UsageFail(std::string message) {
  throw AdminFailure{kExitUsage, std::move(message)};
}

}  // namespace admin
