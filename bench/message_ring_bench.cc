// Writing 100,000 messages of mixed sizes into a 4,999 KB ring, and
// rebuilding the index of the full ring, beside cat reading msg.dat.
#include <benchmark/benchmark.h>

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

constexpr int kMessages = 100000;

class RingHome : public bench::BenchHome {
 public:
  RingHome()
      : BenchHome(
            std::map<std::string, std::string>{{"#MESSAGEK", "4999"}, {"#NMESSAGES", "6000"}}) {}
};

// Message texts of 50 to 2,050 bytes, the same every run.
std::vector<std::string> mixedTexts() {
  std::mt19937 random(42);
  std::uniform_int_distribution<int> size(50, 2050);
  std::vector<std::string> texts(64);
  for (std::string& text : texts) {
    text.assign(static_cast<std::size_t>(size(random)), 'x');
    for (std::size_t i = 7; i < text.size(); i += 8) text[i] = ' ';
  }
  return texts;
}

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
  state.counters["messages/s"] =
      benchmark::Counter(static_cast<double>(kMessages) * static_cast<double>(state.iterations()),
                         benchmark::Counter::kIsRate);
}
BENCHMARK(BM_WriteMessages)->Unit(benchmark::kMillisecond)->Iterations(3);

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
  for (auto _ : state)
    if (std::system("cat msgs/msg.dat > /dev/null") != 0) state.SkipWithError("cat failed");
}
BENCHMARK(BM_CatMessageFile)->Unit(benchmark::kMillisecond);

}  // namespace
