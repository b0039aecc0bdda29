// Any bytes as a league file from another board: the reader never fails,
// and what it takes keeps the limits the table and the screens rely on;
// written out again it reads back the same.
#include <cstdint>
#include <cstdlib>
#include <string_view>

#include "league/league_file.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::string_view bytes(reinterpret_cast<const char*>(data), size);
  const league::LeagueFileRead read = league::ReadLeagueFile(bytes);
  if (!read.file) {
    if (read.problem.empty()) std::abort();
    return 0;
  }
  const league::LeagueFile& file = *read.file;
  if (file.scores.size() > league::kLeagueEntries) std::abort();
  if (file.month < 1 || file.month > 12) std::abort();
  if (file.league.empty() || file.league.size() > league::kLeagueTextCapacity) std::abort();
  if (file.board.empty() || file.board.size() > league::kLeagueTextCapacity) std::abort();
  for (const league::LeagueEntry& entry : file.scores) {
    if (entry.name.empty() || entry.name.size() > league::kLeaguePlayerNameCapacity) std::abort();
    for (const char c : entry.name)
      if (static_cast<unsigned char>(c) < 0x20 || c == 0x7F) std::abort();
    if (entry.score < 0 || entry.score > league::kLeagueMaxScore) std::abort();
  }
  (void)league::SignatureHolds(file, "password");
  const league::LeagueFileRead again = league::ReadLeagueFile(league::LeagueFileText(file, "pw"));
  if (!again.file || again.file->scores.size() != file.scores.size() ||
      again.file->address != file.address || again.file->board != file.board)
    std::abort();
  return 0;
}
