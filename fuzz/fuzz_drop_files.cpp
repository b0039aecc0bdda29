// Any bytes as every drop-file layout: the first byte picks the BBS type,
// the rest is the drop file (and, for PCBOARD.SYS, the USERS file too).
// Every reader ends, keeps the caller's name within a counted string, and
// the cleaned name holds no control character.
#include <cstdint>
#include <cstdlib>
#include <optional>
#include <string>

#include "session/drop_files.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  if (size == 0) return 0;
  const auto types = session::BbsTypes();
  const session::BbsType& type = types[data[0] % types.size()];
  const std::string file(reinterpret_cast<const char*>(data + 1), size - 1);
  const session::DropFileBytes bytes = [&](std::size_t, std::int64_t offset,
                                        std::size_t length) -> std::optional<std::string> {
    if (length == std::string::npos) return file;
    if (offset < 0 || static_cast<std::size_t>(offset) > file.size() ||
        length > file.size() - static_cast<std::size_t>(offset))
      return std::nullopt;
    return file.substr(static_cast<std::size_t>(offset), length);
  };
  session::DropFile drop;
  const auto failed = type.reader(bytes, drop);
  if (failed && (*failed > 1 || type.files[*failed].name.empty())) std::abort();
  if (drop.callerName.size() > 255) std::abort();
  for (const char c : session::CleanCallerName(drop.callerName)) {
    const auto byte = static_cast<unsigned char>(c);
    if (byte < 32 || byte == 127) std::abort();
  }
  return 0;
}
