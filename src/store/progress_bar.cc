#include "store/progress_bar.h"

#include <climits>

#include "board/board.h"
#include "io/output.h"

namespace varx {

namespace {
constexpr int kWidth = 50;
constexpr unsigned char kEmpty = 177;  // light shade
constexpr unsigned char kFull = 219;   // full block
}  // namespace

ProgressBar::ProgressBar(Board& board, long total)
    : board_(board), total_(total), nextAt_(nextCellAt()) {
  for (int i = 0; i < kWidth; ++i) consolePrint(board_, "%c", kEmpty);
  consolePrint(board_, "\r");
  board_.devices.console.refresh();
}

// The bar keeps its line; what follows starts on the next.
ProgressBar::~ProgressBar() {
  consolePrint(board_, "\n");
  board_.devices.console.refresh();
}

long ProgressBar::nextCellAt() const {
  if (total_ <= 0 || shown_ >= kWidth) return LONG_MAX;
  // The least done with kWidth * done / total_ past shown_.
  return ((shown_ + 1) * total_ + kWidth - 1) / kWidth;
}

void ProgressBar::advance(long done) {
  if (total_ <= 0 || done < nextAt_) return;
  long target = kWidth * done / total_;
  if (target > kWidth) target = kWidth;
  if (target <= shown_) return;
  while (shown_ < target) {
    consolePrint(board_, "%c", kFull);
    ++shown_;
  }
  nextAt_ = nextCellAt();
  board_.devices.console.refresh();
}

}  // namespace varx
