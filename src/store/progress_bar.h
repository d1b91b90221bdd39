// The console progress bar of the configuration: 50 light shade blocks,
// filled with full blocks, one for every 2 % of the work.
#pragma once

namespace varx {

class Board;

class ProgressBar {
 public:
  // Shows the empty bar on its own line and returns to its start.
  ProgressBar(Board& board, long total);
  ~ProgressBar();
  ProgressBar(const ProgressBar&) = delete;
  ProgressBar& operator=(const ProgressBar&) = delete;

  // `done` of the total is finished.
  void advance(long done);

 private:
  // The `done` that fills the next cell: the index walk advances the bar
  // for every message, and most calls change nothing.
  long nextCellAt() const;

  Board& board_;
  long total_;
  int shown_ = 0;
  long nextAt_ = 0;
};

}  // namespace varx
