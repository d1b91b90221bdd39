// board_table: builds the table's board, runs every registered measure in
// rank order and prints one table of the board's figures beside their floors.
//
//   board_table [--quick] [--idle-seconds N] [--only TEXT]
#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "bench/table/table.h"
#include "bench/table/table_board.h"

namespace varx::bench {

namespace {

struct Registered {
  int rank;
  const char* name;
  Measure measure;
};

// A static inside the function is built on first use, so measures can register during static
// initialisation whichever source file comes first.
std::vector<Registered>& registry() {
  static std::vector<Registered> measures;
  return measures;
}

// Options apply from left to right: "--idle-seconds 30 --quick" idles for 5 seconds, the reverse
// order for 30. Text that is no number counts as 0 and is raised to 1, which keeps the idle
// measure's division by the seconds valid. An option lacking its value falls through to the usage
// message.
bool parse(int argc, char** argv, Options& options) {
  for (int i = 1; i < argc; ++i) {
    std::string arg = argv[i];
    if (arg == "--quick") {
      options.quick = true;
      options.idleSeconds = 5;
    } else if (arg == "--idle-seconds" && i + 1 < argc) {
      options.idleSeconds = std::max(1, std::atoi(argv[++i]));
    } else if (arg == "--only" && i + 1 < argc) {
      options.only = argv[++i];
    } else {
      std::fprintf(stderr, "usage: %s [--quick] [--idle-seconds N] [--only TEXT]\n", argv[0]);
      return false;
    }
  }
  return true;
}

// Keeps figures short at any size: 4.2 gives "4.200", 57.31 gives "57.3", 1234 gives "1234" and
// 2500000 gives "2.5e+06". Negative values take the %.3g branch too.
std::string figure(double value) {
  char text[32];
  if (value != 0 && (value < 0.01 || value >= 1e6))
    std::snprintf(text, sizeof text, "%.3g", value);
  else
    std::snprintf(text, sizeof text, value < 10 ? "%.3f" : value < 1000 ? "%.1f" : "%.0f", value);
  return text;
}

void print(const std::vector<Row>& rows) {
  std::size_t width = 7, floorWidth = 5;
  for (const Row& row : rows) {
    width = std::max(width, row.measure.size());
    floorWidth = std::max(floorWidth, row.floorName.size());
  }
  int w = static_cast<int>(width), fw = static_cast<int>(floorWidth);
  std::printf("| %-*s | %10s | %10s | %8s | %-*s |\n", w, "measure", "board", "floor", "ratio", fw,
              "floor is");
  std::printf("|%s|-----------:|-----------:|---------:|%s|\n", std::string(width + 2, '-').c_str(),
              std::string(floorWidth + 2, '-').c_str());
  for (const Row& row : rows) {
    if (!row.failure.empty()) {
      std::printf("| %-*s | not measured: %s\n", w, row.measure.c_str(), row.failure.c_str());
      continue;
    }
    // A floor of zero or less has no meaningful ratio and prints a dash; a board figure of 3 over
    // a floor of 1.5 prints "2.000".
    std::string ratio = row.floor > 0 ? figure(row.board / row.floor) : "-";
    std::printf("| %-*s | %10s | %10s | %8s | %-*s |\n", w, row.measure.c_str(),
                figure(row.board).c_str(), figure(row.floor).c_str(), ratio.c_str(), fw,
                row.floorName.c_str());
  }
}

}  // namespace

bool registerMeasure(int rank, const char* name, Measure measure) {
  registry().push_back({rank, name, measure});
  return true;
}

// The steady clock does not jump when the system time is set, so only differences between two
// readings mean anything.
std::int64_t nowMicros() {
  using namespace std::chrono;
  return duration_cast<microseconds>(steady_clock::now().time_since_epoch()).count();
}

// Sorts its own copy, leaving the caller's order alone. An even count takes the upper middle
// value: 1, 2, 3, 4 gives 3.
double median(std::vector<double> samples) {
  if (samples.empty()) return 0;
  std::sort(samples.begin(), samples.end());
  return samples[samples.size() / 2];
}

}  // namespace varx::bench

int main(int argc, char** argv) {
  using namespace varx::bench;
  Options options;
  if (!parse(argc, argv, options)) return 2;
  std::vector<Registered> measures = registry();
  // Measures of equal rank stay in the order they were registered.
  std::stable_sort(measures.begin(), measures.end(),
                   [](const Registered& a, const Registered& b) { return a.rank < b.rank; });

  std::fprintf(stderr, "building the board: %d messages, %d accounts...\n", kTableMessages,
               kTableAccounts);
  TableBoard board;
  Table table(board, options);
  for (const Registered& m : measures) {
    // Matches any part of the name, case included, so "echo" selects "key echo".
    if (!options.only.empty() && std::strstr(m.name, options.only.c_str()) == nullptr) continue;
    // Progress goes to stderr, leaving stdout with nothing but the table.
    std::fprintf(stderr, "measuring %s...\n", m.name);
    m.measure(table);
  }
  print(table.rows());
  bool failed = std::any_of(table.rows().begin(), table.rows().end(),
                            [](const Row& row) { return !row.failure.empty(); });
  // One failed row makes the exit status 1, though the rest of the table is still printed; 2 is
  // kept for a bad command line.
  return failed ? 1 : 0;
}
