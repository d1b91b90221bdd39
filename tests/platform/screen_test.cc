// The console's screen: scrolling a region of rows.
#include <gtest/gtest.h>

#include <string>

#include "platform/console.h"

namespace varx::test {
namespace {

void writeRow(Screen& screen, int row, const std::string& text) {
  for (std::size_t i = 0; i < text.size(); ++i)
    screen.at(row, static_cast<int>(i)) = Cell{static_cast<std::uint8_t>(text[i]), 7};
}

TEST(Screen, ScrollingARegionMovesItsRowsUpAndLeavesTheRest) {
  Screen screen;
  screen.clear(7);
  for (int row = 0; row < Screen::kRows; ++row) writeRow(screen, row, "row " + std::to_string(row));
  // More scrolls than rows, each adding a line at the region's foot as the
  // console writer does, the two status rows below staying put.
  constexpr int kBottom = Screen::kRows - 3;
  for (int line = 0; line < 40; ++line) {
    screen.scrollUp(0, kBottom, 0x1e);
    EXPECT_EQ(screen.at(kBottom, 0), (Cell{' ', 0x1e}));
    writeRow(screen, kBottom, "line " + std::to_string(line));
  }
  for (int row = 0; row <= kBottom; ++row)
    EXPECT_EQ(screen.rowText(row), "line " + std::to_string(40 - 1 - kBottom + row)) << row;
  EXPECT_EQ(screen.rowText(kBottom + 1), "row 23");
  EXPECT_EQ(screen.rowText(kBottom + 2), "row 24");
  // A region in the middle: rows above it stay as they are.
  screen.scrollUp(5, 7, 7);
  EXPECT_EQ(screen.rowText(4), "line 21");
  EXPECT_EQ(screen.rowText(5), "line 23");
  EXPECT_EQ(screen.rowText(6), "line 24");
  EXPECT_EQ(screen.rowText(7), "");
  EXPECT_EQ(screen.rowText(8), "line 25");
  // A copy is the same screen.
  Screen copy = screen;
  EXPECT_EQ(copy.text(), screen.text());
}

}  // namespace
}  // namespace varx::test
