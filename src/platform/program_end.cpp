#include "platform/program_end.h"

#include <cstring>

namespace platform {

void ThrowFileError(const char* operation, const std::string& file, int error) {
  const int code = error > 0 && error < 256 ? error : 1;
  throw FatalError{code, std::string("Runtime error ") + std::to_string(error) + ": cannot " +
                             operation + " '" + file + "': " + std::strerror(error)};
}

}  // namespace platform
