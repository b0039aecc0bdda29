#include "os/owned_descriptor.h"

#include <unistd.h>

#include <cerrno>

namespace os {

int OwnedDescriptor::Close() {
  if (fd_ < 0) return 0;
  // The descriptor is gone after close() whatever it reports, even EINTR.
  const int result = close(std::exchange(fd_, -1)) == 0 ? 0 : errno;
  return result;
}

}  // namespace os
