// The board's benchmark table: each measure of the board beside its floor,
// the same kind of figure taken in the same run from the simplest program
// that does the same work (a socket write, a file read, a poll sleeper).
//
// A measure is a function that adds rows. Each file of measures registers
// its functions with VARX_TABLE_MEASURE(rank, "name", function); the table
// runs them in rank order and prints every row once all have run.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace varx::bench {

class TableBoard;

struct Row {
  std::string measure;  // what was measured, with its unit
  double board = 0;     // the board's figure
  double floor = 0;     // the floor's figure, in the same unit
  std::string floorName;
  // Left empty when the measure could not be taken; the row says why.
  std::string failure;
};

struct Options {
  int idleSeconds = 60;
  // Fewer samples and shorter waits: shows that every measure runs.
  bool quick = false;
  // Only the measures whose name contains this.
  std::string only;
};

class Table {
 public:
  Table(TableBoard& board, const Options& options) : board_(board), options_(options) {}
  TableBoard& board() { return board_; }
  const Options& options() const { return options_; }
  void add(Row row) { rows_.push_back(std::move(row)); }
  void fail(const std::string& measure, const std::string& why) {
    Row row;
    row.measure = measure;
    row.failure = why;
    rows_.push_back(std::move(row));
  }
  const std::vector<Row>& rows() const { return rows_; }

 private:
  TableBoard& board_;
  Options options_;
  std::vector<Row> rows_;
};

using Measure = void (*)(Table&);
bool registerMeasure(int rank, const char* name, Measure measure);

// Time, sampled.
std::int64_t nowMicros();
double median(std::vector<double> samples);

}  // namespace varx::bench

#define VARX_TABLE_MEASURE(rank, name, function)            \
  namespace {                                               \
  [[maybe_unused]] const bool registered_##function =       \
      ::varx::bench::registerMeasure(rank, name, function); \
  }
