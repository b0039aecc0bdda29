/*
 * Checks that DrawPanel draws a bevelled panel on magenta. The panel has a light magenta top and
 * left edge, a dark grey shadow along the right and bottom, and an inner line box whose top and
 * left lines are light magenta and whose right and bottom lines are black. The test runs over four
 * panels, among them one filling rows 1 to 23 and one touching column 1. It then checks the corner
 * marks, the rule and the divider drawn into a panel, and that the caller's terminal shows the
 * same picture as the local screen.
 */
#include "screens/bevelled_panel.h"

#include <gtest/gtest.h>

#include <string>

#include "console/pc_colours.h"
#include "screen_checks.h"
#include "support/fakes.h"

namespace {

using screens_test::RemoteDoor;
using screens_test::Repeat;
using screens_test::ShowsAt;

using console::kBlack;
using console::kDarkGrey;
using console::kLightMagenta;
using console::kMagenta;

class BevelledPanelTest : public ::testing::TestWithParam<screens::Panel> {};

TEST_P(BevelledPanelTest, DrawsEdgeShadowAndInnerBoxOnMagenta) {
  RemoteDoor f;
  const screens::Panel p = GetParam();
  screens::DrawPanel(f.door, p);
  const auto& s = f.door.screen;
  // This is the inner box's width between its corners. For {22, 7, 59, 18} it is 59 - 22 - 5 = 32
  // cells, so the box runs from column 24 to column 57.
  const int inside = p.right - p.left - 5;

  // Every cell of the panel lies on magenta, and nothing outside it changed.
  for (int row = 1; row <= 23; ++row)
    for (int column = 1; column <= 80; ++column) {
      const bool in = column >= p.left && column <= p.right && row >= p.top && row <= p.bottom;
      // AttrAt keeps the background in the high nibble, so 0 outside the panel means no cell
      // beyond it was painted.
      EXPECT_EQ(s.AttrAt(column, row) >> 4, in ? kMagenta : 0) << column << "," << row;
    }

  EXPECT_TRUE(ShowsAt(s, p.left, p.top, "█", kLightMagenta, kMagenta));
  EXPECT_TRUE(
      ShowsAt(s, p.left + 1, p.top, Repeat("▀", p.right - p.left - 1), kLightMagenta, kMagenta));
  EXPECT_TRUE(ShowsAt(s, p.right, p.top, "▄", kDarkGrey, kMagenta));

  EXPECT_TRUE(
      ShowsAt(s, p.left + 2, p.top + 1, "┌" + Repeat("─", inside), kLightMagenta, kMagenta));
  EXPECT_TRUE(ShowsAt(s, p.right - 2, p.top + 1, "┐", kBlack, kMagenta));
  for (int row = p.top + 1; row <= p.bottom - 1; ++row) {
    EXPECT_TRUE(ShowsAt(s, p.left, row, "█", kLightMagenta, kMagenta));
    EXPECT_TRUE(ShowsAt(s, p.right, row, "█", kDarkGrey, kMagenta));
  }
  for (int row = p.top + 2; row <= p.bottom - 2; ++row) {
    EXPECT_TRUE(ShowsAt(s, p.left + 2, row, "│", kLightMagenta, kMagenta));
    EXPECT_TRUE(ShowsAt(s, p.left + 3, row, std::string(inside, ' '), kLightMagenta, kMagenta));
    EXPECT_TRUE(ShowsAt(s, p.right - 2, row, "│", kBlack, kMagenta));
  }
  EXPECT_TRUE(ShowsAt(s, p.left + 2, p.bottom - 1, "└", kLightMagenta, kMagenta));
  EXPECT_TRUE(ShowsAt(s, p.left + 3, p.bottom - 1, Repeat("─", inside) + "┘", kBlack, kMagenta));

  EXPECT_TRUE(ShowsAt(s, p.left, p.bottom, "▀", kLightMagenta, kMagenta));
  EXPECT_TRUE(ShowsAt(s, p.left + 1, p.bottom, Repeat("▄", p.right - p.left - 1) + "█", kDarkGrey,
                      kMagenta));

  // An empty difference means the bytes sent to the caller rebuild exactly the local screen.
  EXPECT_EQ(screens_test::DifferencesFromCaller(s, f.SentToCaller()), "");
}

// Panels are given as left, top, right, bottom, and the test name built below reads, for example,
// Columns22To59Rows7To18.
INSTANTIATE_TEST_SUITE_P(Panels, BevelledPanelTest,
                         ::testing::Values(screens::Panel{22, 7, 59, 18},
                                           screens::Panel{10, 2, 71, 8},
                                           screens::Panel{8, 1, 71, 23},
                                           screens::Panel{1, 3, 8, 7}),
                         [](const auto& test) {
                           const screens::Panel& p = test.param;
                           return "Columns" + std::to_string(p.left) + "To" +
                                  std::to_string(p.right) + "Rows" + std::to_string(p.top) + "To" +
                                  std::to_string(p.bottom);
                         });

TEST(BevelledPanelDecorations, CornerMarksRuleAndDivider) {
  RemoteDoor f;
  const screens::Panel p{22, 7, 59, 18};
  screens::DrawPanel(f.door, p);
  screens::DrawCornerMarks(f.door, p);
  screens::DrawRule(f.door, 15, 27, 53);
  screens::DrawDivider(f.door, p, 12);
  const auto& s = f.door.screen;
  // The corner marks sit four columns in from the side edges and two rows in from the top and
  // bottom: columns 26 and 55, rows 9 and 16. The right-hand pair is black.
  EXPECT_TRUE(ShowsAt(s, 26, 9, "■", kLightMagenta, kMagenta));
  EXPECT_TRUE(ShowsAt(s, 26, 16, "■", kLightMagenta, kMagenta));
  EXPECT_TRUE(ShowsAt(s, 55, 9, "■", kBlack, kMagenta));
  EXPECT_TRUE(ShowsAt(s, 55, 16, "■", kBlack, kMagenta));
  // DrawRule(15, 27, 53) fills row 15 from column 27 to 53 inclusive, which is 27 cells, and
  // leaves columns 26 and 54 on either side blank.
  EXPECT_TRUE(ShowsAt(s, 27, 15, Repeat("─", 27), kBlack, kMagenta));
  EXPECT_EQ(s.RowText(15, 26, 26), " ");
  EXPECT_EQ(s.RowText(15, 54, 54), " ");
  // The divider on row 12 swaps the inner box's side lines for tees at left + 2 and right - 2. It
  // joins them with 32 black lines, the same width as the box.
  EXPECT_TRUE(ShowsAt(s, 24, 12, "├", kLightMagenta, kMagenta));
  EXPECT_TRUE(ShowsAt(s, 25, 12, Repeat("─", 32) + "┤", kBlack, kMagenta));
  EXPECT_EQ(screens_test::DifferencesFromCaller(s, f.SentToCaller()), "");
}

}  // namespace
