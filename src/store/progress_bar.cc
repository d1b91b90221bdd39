#include "store/progress_bar.h"

#include "board/board.h"
#include "io/output.h"

namespace varx {

namespace {
constexpr int kWidth = 50;
constexpr unsigned char kEmpty = 177;  // light shade
constexpr unsigned char kFull = 219;   // full block
}  // namespace

ProgressBar::ProgressBar(Board& board, long total) : board_(board), total_(total) {
  for (int i = 0; i < kWidth; ++i) consolePrint(board_, "%c", kEmpty);
  consolePrint(board_, "\r");
  board_.devices.console.refresh();
}

// The bar keeps its line; what follows starts on the next.
ProgressBar::~ProgressBar() {
  consolePrint(board_, "\n");
  board_.devices.console.refresh();
}

void ProgressBar::advance(long done) {
  if (total_ <= 0) return;
  long target = kWidth * done / total_;
  if (target > kWidth) target = kWidth;
  if (target <= shown_) return;
  while (shown_ < target) {
    consolePrint(board_, "%c", kFull);
    ++shown_;
  }
  board_.devices.console.refresh();
}

}  // namespace varx
