// The progress bar of the long start-up jobs: a cell for each fiftieth done.
#include "store/progress_bar.h"

#include <gtest/gtest.h>

#include <algorithm>

#include "store_fixture.h"

namespace varx::test {
namespace {

class ProgressBarTest : public StoreTest {
 protected:
  void SetUp() override { newBoard(); }
  // Full cells on the screen's first row.
  long filled() {
    std::string row = board().devices.console.screen().rowText(0);
    return std::count(row.begin(), row.end(), static_cast<char>(219));
  }
};

TEST_F(ProgressBarTest, EachAdvanceFillsTheCellsItsShareHasReached) {
  for (long total : {1L, 7L, 50L, 333L, 5'118'976L}) {
    newBoard();
    ProgressBar bar(board(), total);
    std::size_t refreshes = console().shots.size();
    long last = 0;
    for (long done :
         {-1L, 0L, 1L, total / 3, total / 3, total / 2 + 1, total - 1, total, total + 5}) {
      bar.advance(done);
      long want = std::clamp(50 * done / total, 0L, 50L);
      want = std::max(want, last);
      EXPECT_EQ(filled(), want) << total << " " << done;
      // The screen is shown again only when a cell was filled.
      EXPECT_EQ(console().shots.size() - refreshes, want > last ? 1u : 0u) << total << " " << done;
      refreshes = console().shots.size();
      last = want;
    }
  }
}

}  // namespace
}  // namespace varx::test
