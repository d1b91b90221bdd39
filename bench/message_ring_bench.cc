// Writing 100,000 messages of mixed sizes into a 4,999 KB ring, and
// rebuilding the index of the full ring, beside cat reading msg.dat; and
// the rebuild of a ring of 5,000 messages of a caller's size beside reading
// the same msg.dat in 64 KB blocks.
#include <benchmark/benchmark.h>
#include <fcntl.h>
#include <unistd.h>

#include <cstdlib>
#include <random>
#include <string>

#include "bench/bench_home.h"
#include "main/configuration.h"
#include "messages/message_base.h"
#include "store/configure.h"
#include "store/data_files.h"

namespace {

using namespace varx;

// At about 1 KB apiece this is roughly 100 MB of text, some twenty times what the ring holds, so
// the writes wrap many times and leave the ring full.
constexpr int kMessages = 100000;

class RingHome : public bench::BenchHome {
 public:
  // 6,000 index slots exceed the roughly 4,900 mixed messages that fit in 4,999 KB, and the 5,000
  // of the callers' ring.
  RingHome()
      : BenchHome(
            std::map<std::string, std::string>{{"#MESSAGEK", "4999"}, {"#NMESSAGES", "6000"}}) {}
};

// Message texts of 50 to 2,050 bytes, the same every run.
std::vector<std::string> mixedTexts() {
  std::mt19937 random(42);
  std::uniform_int_distribution<int> size(50, 2050);
  // Only 64 texts are made, before any timing starts, so the write benchmark does not measure the
  // random generator.
  std::vector<std::string> texts(64);
  for (std::string& text : texts) {
    text.assign(static_cast<std::size_t>(size(random)), 'x');
    // Every eighth byte becomes a space, which gives words of seven letters: a 50-byte text has
    // spaces at 7, 15, 23, 31, 39 and 47.
    for (std::size_t i = 7; i < text.size(); i += 8) text[i] = ' ';
  }
  return texts;
}

// Cycles through the texts, so with 64 of them message 64 takes text 0 again. The list must not be
// empty, since its size is the divisor.
void writeMessages(Board& board, const std::vector<std::string>& texts, int count) {
  MessageBuffer& message = board.messages.msgBuf;
  for (int i = 0; i < count; ++i) {
    message.clear();
    message.room = 0;
    message.author = "Benchmark";
    message.text = texts[static_cast<std::size_t>(i) % texts.size()];
    writeMessage(board, message);
  }
}

void BM_WriteMessages(benchmark::State& state) {
  RingHome home;
  std::vector<std::string> texts = mixedTexts();
  for (auto _ : state) {
    state.PauseTiming();
    auto rig = std::make_unique<bench::BenchBoard>(home.path());
    configureSystem(rig->board);
    openDataFiles(rig->board);
    state.ResumeTiming();
    writeMessages(rig->board, texts, kMessages);
  }
  // The total over all passes, 300,000 for three, which kIsRate divides by the measured time.
  state.counters["messages/s"] =
      benchmark::Counter(static_cast<double>(kMessages) * static_cast<double>(state.iterations()),
                         benchmark::Counter::kIsRate);
}
BENCHMARK(BM_WriteMessages)->Unit(benchmark::kMillisecond)->Iterations(3);

// The ring is filled once outside the timed loop, and nothing writes to it between passes, so each
// rebuild reads the same messages.
void BM_RebuildFullRing(benchmark::State& state) {
  RingHome home;
  bench::BenchBoard rig(home.path());
  configureSystem(rig.board);
  openDataFiles(rig.board);
  writeMessages(rig.board, mixedTexts(), kMessages);
  for (auto _ : state) rebuildMsgTab(rig.board, false);
}
BENCHMARK(BM_RebuildFullRing)->Unit(benchmark::kMillisecond);

void BM_CatMessageFile(benchmark::State& state) {
  RingHome home;
  {
    bench::BenchBoard rig(home.path());
    configureSystem(rig.board);
    openDataFiles(rig.board);
    writeMessages(rig.board, mixedTexts(), kMessages);
  }
  // The relative path works because the home made itself the current directory. The time includes
  // starting a shell and cat.
  for (auto _ : state)
    if (std::system("cat msgs/msg.dat > /dev/null") != 0) state.SkipWithError("cat failed");
}
BENCHMARK(BM_CatMessageFile)->Unit(benchmark::kMillisecond);

// 5,000 messages of 250 to 410 bytes with an author, as callers write them.
void writeCallersMessages(Board& board) {
  std::mt19937 random(330);
  std::uniform_int_distribution<std::size_t> size(250, 410);
  // The flag is up only for the writes and is cleared below, so the timed rebuild runs with nobody
  // logged in.
  board.caller.flags.loggedIn = 1;
  MessageBuffer& message = board.messages.msgBuf;
  for (int i = 0; i < 5000; ++i) {
    message.clear();
    message.room = 0;
    // Names run from Caller 1 to Caller 1000 and start over, five messages for each.
    message.author = "Caller " + std::to_string(1 + i % 1000);
    message.text.assign(size(random), 'x');
    for (std::size_t j = 5; j < message.text.size(); j += 6) message.text[j] = ' ';
    writeMessage(board, message);
  }
  board.caller.flags.loggedIn = 0;
}

void BM_RebuildCallersRing(benchmark::State& state) {
  RingHome home;
  bench::BenchBoard rig(home.path());
  configureSystem(rig.board);
  openDataFiles(rig.board);
  writeCallersMessages(rig.board);
  for (auto _ : state) rebuildMsgTab(rig.board, false);
}
BENCHMARK(BM_RebuildCallersRing)->Unit(benchmark::kMicrosecond);

// The floor of the rebuild above: every byte of msg.dat read in 64 KB blocks.
void BM_ReadCallersRing(benchmark::State& state) {
  RingHome home;
  std::string path;
  {
    bench::BenchBoard rig(home.path());
    configureSystem(rig.board);
    openDataFiles(rig.board);
    writeCallersMessages(rig.board);
    // Kept in a string outside the block, because the board is gone by the time the loop reads the
    // file.
    path = messageFilePath(rig.board);
  }
  std::vector<char> buffer(1 << 16);
  for (auto _ : state) {
    // Opening the file anew starts each pass at byte 0; the read loop ends when read returns 0 at
    // the end of the file.
    int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
    while (::read(fd, buffer.data(), buffer.size()) > 0) {
    }
    ::close(fd);
  }
}
BENCHMARK(BM_ReadCallersRing)->Unit(benchmark::kMicrosecond);

}  // namespace
