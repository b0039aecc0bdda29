// The configuration's line after its five that asks for the score pages.
#include <gtest/gtest.h>

#include <string>

#include "session/session_start.h"
#include "support/fakes.h"
#include "support/temp_dir.h"

namespace {

// Each case holds a title that becomes the test's name, the whole configuration text, and the flag
// expected.
struct ConfigCase {
  const char* title;
  std::string contents;
  bool scorePages;
};

class ScorePagesConfigTest : public ::testing::TestWithParam<ConfigCase> {};

TEST_P(ScorePagesConfigTest, ReadsTheLineAfterTheFive) {
  testing_support::TempWorkDir dir;
  dir.Write("door.cfg", GetParam().contents);
  testing_support::DoorFixture f;
  session::ReadDoorConfig(f.door, session::ParseCommandLine({"door.cfg", "/L"}));
  EXPECT_EQ(f.door.session.writeScorePages, GetParam().scorePages);
  // Every case's fifth line is 38400, so the rate is still read whatever follows it.
  EXPECT_EQ(f.door.session.lockedRate, 38400);
}

// The keyword counts in any case, with blanks around, after a bare line feed or without a line
// end. On the third line, which is skipped, or as PAGES it does not count.
INSTANTIATE_TEST_SUITE_P(
    Lines, ScorePagesConfigTest,
    ::testing::Values(
        ConfigCase{"five_lines", "GAP\r\n.\\\r\n\r\n\r\n38400\r\n", false},
        ConfigCase{"sixth_line", "GAP\r\n.\\\r\n\r\n\r\n38400\r\nSCOREPAGES\r\n", true},
        ConfigCase{"any_case_blanks", "GAP\r\n.\r\n\r\n\r\n38400\n  scorepages \n", true},
        ConfigCase{"no_line_end", "GAP\r\n.\r\n\r\n\r\n38400\r\nScorePages", true},
        // The two lines the door skips are not read for it.
        ConfigCase{"in_a_skipped_line", "GAP\r\n.\r\nSCOREPAGES\r\n\r\n38400\r\n", false},
        ConfigCase{"another_word", "GAP\r\n.\r\n\r\n\r\n38400\r\nPAGES\r\n", false}),
    [](const auto& testInfo) { return std::string(testInfo.param.title); });

}  // namespace
