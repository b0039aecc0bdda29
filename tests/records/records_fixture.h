// Shared pieces of the records tests: a builder that lays out record bytes
// field by field at their offsets (so that a fixture reads like the file
// layout), and a fixture that runs each test in a fresh working directory
// holding an empty `data` directory, with a door on fake seams.
#pragma once

#include <gtest/gtest.h>

#include <cstdint>
#include <filesystem>
#include <string>
#include <string_view>
#include <vector>

#include "records/records.h"
#include "support/fakes.h"
#include "support/temp_dir.h"
#include "text/six_byte_real.h"

namespace records_test {

// Bytes of one record, built field by field.
class RecordBuilder {
 public:
  explicit RecordBuilder(std::size_t size, std::uint8_t fill = 0) : bytes_(size, fill) {}

  RecordBuilder& U8(std::size_t at, std::uint8_t value) {
    bytes_.at(at) = value;
    return *this;
  }
  RecordBuilder& S16(std::size_t at, std::int16_t value) {
    const auto bits = static_cast<std::uint16_t>(value);
    bytes_.at(at) = static_cast<std::uint8_t>(bits & 0xFF);
    bytes_.at(at + 1) = static_cast<std::uint8_t>(bits >> 8);
    return *this;
  }
  RecordBuilder& S32(std::size_t at, std::int32_t value) {
    const auto bits = static_cast<std::uint32_t>(value);
    for (int i = 0; i < 4; ++i) bytes_.at(at + i) = static_cast<std::uint8_t>(bits >> (8 * i));
    return *this;
  }
  // Only the length byte and the text's own characters; what follows stays.
  RecordBuilder& Counted(std::size_t at, std::string_view text) {
    bytes_.at(at) = static_cast<std::uint8_t>(text.size());
    for (std::size_t i = 0; i < text.size(); ++i)
      bytes_.at(at + 1 + i) = static_cast<std::uint8_t>(text[i]);
    return *this;
  }
  RecordBuilder& Real(std::size_t at, double value) {
    const auto encoded = text::RealToBytes(value);
    for (std::size_t i = 0; i < 6; ++i) bytes_.at(at + i) = encoded[i];
    return *this;
  }
  RecordBuilder& Raw(std::size_t at, std::initializer_list<std::uint8_t> values) {
    for (auto v : values) bytes_.at(at++) = v;
    return *this;
  }
  std::string Text() const { return std::string(bytes_.begin(), bytes_.end()); }

 private:
  std::vector<std::uint8_t> bytes_;
};

struct PlayerFields {
  std::string name;
  double bestScore = 0;
  double todayScore = 0;
  std::int16_t gamesToday = 0;
  std::int16_t gamesAllowed = 0;
  std::int16_t minutesLeft = 0;
  std::string lastPlayed = "Never";
};

// A player record as the file holds it at position `recordNo`.
inline RecordBuilder PlayerBytes(std::int16_t recordNo, const PlayerFields& p) {
  RecordBuilder b(formats::kPlayerRecordSize);
  b.S16(0, recordNo)
      .Counted(2, p.name)
      .Real(33, p.bestScore)
      .Real(39, p.todayScore)
      .S16(49, p.gamesToday)
      .S16(51, p.gamesAllowed)
      .S16(53, p.minutesLeft)
      .Counted(55, p.lastPlayed);
  return b;
}

class RecordsTest : public ::testing::Test {
 protected:
  RecordsTest() {
    std::filesystem::create_directory("data");
    door.session.callerName = "John Smith";
    door.session.timeLimit = 60;
    // The call starts at the fake clock's time of day.
  }

  // Writes a data file from records laid end to end.
  void WriteData(const std::string& name, const std::vector<RecordBuilder>& recordsInFile) {
    std::string contents;
    for (const auto& r : recordsInFile) contents += r.Text();
    work.Write("data/" + name, contents);
  }
  std::string Data(const std::string& name) const { return work.Read("data/" + name); }
  bool DataExists(const std::string& name) const {
    return std::filesystem::exists(work.path() / "data" / name);
  }
  void WritePlayers(const std::vector<PlayerFields>& players) {
    std::vector<RecordBuilder> all;
    for (std::size_t i = 0; i < players.size(); ++i)
      all.push_back(PlayerBytes(static_cast<std::int16_t>(i), players[i]));
    WriteData("NIBBLET.DAT", all);
  }
  formats::PlayerRecord PlayerAt(std::int32_t n) {
    formats::PlayerRecord record;
    formats::ReadPlayer(n, record);
    return record;
  }
  formats::StatsRecord StatsOnDisk() {
    formats::StatsRecord stats;
    formats::ReadStats(stats);
    return stats;
  }
  formats::HallOfFameRecord HallOnDisk() {
    formats::HallOfFameRecord hall;
    formats::ReadHallOfFame(hall);
    return hall;
  }
  formats::HighScoreTable HighScoresOnDisk() {
    formats::HighScoreTable table;
    formats::ReadHighScores(table);
    return table;
  }
  void PutStaleLock() { work.Write("data/busy.$$$", "BUSY BUSY BUSY\r\n"); }
  bool LockPresent() const { return DataExists("busy.$$$"); }

  testing_support::TempWorkDir work;
  testing_support::DoorFixture fixture;
  door::Door& door = fixture.door;
  testing_support::FakeClock& clock = fixture.clock;
  records::Records recs;
};

}  // namespace records_test
