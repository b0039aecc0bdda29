#include "os/program_end.h"

#include <cstring>
#include <exception>

namespace os {

RunOutcome RunUntilEnd(const std::function<void()>& body) {
  try {
    body();
    return {};
  } catch (const ProgramEnd& end) {
    return {end.exitCode, {}};
  } catch (const FatalError& fatal) {
    return {fatal.exitCode, fatal.message};
  } catch (const std::exception& error) {
    return {1, std::string("internal error: ") + error.what()};
  }
}

void ThrowFileError(const char* operation, const std::string& file, int error) {
  const int code = error > 0 && error < 256 ? error : 1;
  throw FatalError{code, std::string("Runtime error ") + std::to_string(error) + ": cannot " +
                             operation + " '" + file + "': " + std::strerror(error)};
}

}  // namespace os
