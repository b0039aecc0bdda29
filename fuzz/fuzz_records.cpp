// Any bytes as the four data-file records: decoding never fails, and a
// record decoded and encoded again gives back the very bytes it was read
// from (nothing changed, nothing rewritten).
#include <algorithm>
#include <array>
#include <cstdint>
#include <cstdlib>

#include "records/hall_of_fame.h"
#include "records/high_scores.h"
#include "records/player_db.h"
#include "records/stats.h"

namespace {

template <std::size_t N, typename Decode, typename Encode>
void RoundTrip(const std::uint8_t* data, std::size_t size, Decode decode, Encode encode) {
  std::array<std::uint8_t, N> bytes{};
  std::copy_n(data, std::min(size, N), bytes.begin());
  const auto record = decode(bytes);
  if (encode(record) != bytes) std::abort();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  RoundTrip<formats::kPlayerRecordSize>(data, size, formats::PlayerFromBytes,
                                        formats::PlayerToBytes);
  RoundTrip<formats::kHighScoreRecordSize>(data, size, formats::HighScoresFromBytes,
                                           formats::HighScoresToBytes);
  RoundTrip<formats::kStatsRecordSize>(data, size, formats::StatsFromBytes, formats::StatsToBytes);
  RoundTrip<formats::kHallOfFameRecordSize>(data, size, formats::HallOfFameFromBytes,
                                            formats::HallOfFameToBytes);
  return 0;
}
