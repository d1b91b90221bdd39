// Output throughput: message-like text through printText to a caller on a
// fake line, shown on the headless console too, with the caller answering
// each More prompt (argument: lines per screen, 0 for no paging). After each
// listing the board waits for the next command, which sends what is queued.
// Counters: bytes sent to the caller per second, and line writes (flushes)
// per kilobyte sent.
#include <benchmark/benchmark.h>

#include <random>
#include <string>
#include <vector>

#include "bench/callers_text.h"
#include "board/board.h"
#include "io/input.h"
#include "io/output.h"
#include "main/startup.h"

namespace varx {
namespace {

constexpr const char* kLines[] = {
    "The meeting of the users' group moves to the library on Thursday,\n",
    "starting at seven. Bring your own disks; the copier is broken again\n",
    "and the sysop promises nothing. Questions go to the Aide room, not\n",
    "to private mail, so that everyone can read the answers.\n",
};

// A board with a caller on a fake line at 79 columns, the console
// mirroring what the caller gets.
struct CallerBoard {
  FakeClock clock;
  HeadlessConsole console;
  FakeLine line;
  SilentSpeaker speaker;
  Board board{Platform{clock, console, line, speaker}, "."};

  CallerBoard() {
    installHooks(board);
    line.open();
    line.dcd = true;
    board.caller.flags.onLine = board.caller.flags.carrierSeen = 1;
    board.caller.flags.consoleMode = 0;
    board.caller.session.screenWidth = 79;
    board.caller.session.linefeeds = true;
  }
};

void BM_PrintText(benchmark::State& state) {
  CallerBoard caller;
  FakeClock& clock = caller.clock;
  FakeLine& line = caller.line;
  Board& board = caller.board;
  board.caller.session.screenLines = static_cast<std::uint8_t>(state.range(0));
  clock.onWait = [&] { line.type("\r"); };

  std::size_t bytes = 0;
  int flushes = 0;
  for (auto _ : state) {
    board.caller.flags.outputState = kOutputNormal;
    for (int i = 0; i < 100; ++i) printText(board, "%s", kLines[i % 4]);
    newLine(board);
    waitKey(board);
    bytes += line.sentBytes.size();
    line.sentBytes.clear();
  }
  flushes = line.flushes;
  state.SetBytesProcessed(static_cast<std::int64_t>(bytes));
  state.counters["writes_per_KB"] =
      benchmark::Counter(bytes == 0 ? 0.0 : flushes / (static_cast<double>(bytes) / 1024));
}
BENCHMARK(BM_PrintText)->Arg(0)->Arg(23);

// Callers' message text (a thousand messages) word-wrapped to a caller at 79 columns with paging
// off, on a line looked at once in `range(0)` words (1 for a modem, 64 for TCP), with the console
// mirroring it. Counter: bytes of text per second.
void BM_MessageText(benchmark::State& state) {
  CallerBoard caller;
  FakeLine& line = caller.line;
  Board& board = caller.board;
  line.lookEvery = static_cast<int>(state.range(0));
  std::mt19937 random(330);
  std::vector<std::string> texts;
  for (int i = 0; i < 1000; ++i) texts.push_back(bench::callersText(random));

  std::size_t bytes = 0;
  for (auto _ : state) {
    board.caller.flags.outputState = kOutputNormal;
    for (const std::string& text : texts) {
      putText(board, text);
      newLine(board);
      bytes += text.size();
    }
    line.flush();
    line.sentBytes.clear();
  }
  state.SetBytesProcessed(static_cast<std::int64_t>(bytes));
}
BENCHMARK(BM_MessageText)->Arg(1)->Arg(64);

}  // namespace
}  // namespace varx
