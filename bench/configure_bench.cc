// The full configuration of a home with 10,000 log slots, and the load of
// the tables it saves, beside cat reading the same files.
#include <benchmark/benchmark.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <regex>
#include <sstream>
#include <string>

#include "main/board.h"
#include "store/configure.h"
#include "store/data_files.h"
#include "store/table_files.h"

namespace {

namespace fs = std::filesystem;
using namespace varx;

const char* kRecordFiles = "grp.dat hall.dat log.dat room.dat msgs/msg.dat";
const char* kTableFiles = "etc.tab log.tab msg.tab room.tab";

// The sample home with #MAXLOGTAB 10000, in a directory of its own that
// the benchmark works in.
class BenchHome {
 public:
  BenchHome() {
    std::string pattern = (fs::temp_directory_path() / "varx-bench-XXXXXX").string();
    if (::mkdtemp(pattern.data()) == nullptr) std::abort();
    path_ = pattern;
    fs::path sample = fs::path(__FILE__).parent_path().parent_path() / "home";
    fs::copy(sample, path_, fs::copy_options::recursive);
    fs::current_path(path_);
    std::ifstream in("config.vrx");
    std::stringstream text;
    text << in.rdbuf();
    std::ofstream("config.vrx") << std::regex_replace(text.str(), std::regex("#MAXLOGTAB[^\n]*"),
                                                      "#MAXLOGTAB 10000");
  }
  ~BenchHome() {
    fs::current_path(fs::temp_directory_path());
    fs::remove_all(path_);
  }
  const std::string& path() const { return path_; }
  // Back to a home that holds only its setting files.
  void removeBuiltFiles() {
    for (const char* name : {"grp.dat", "hall.dat", "log.dat", "room.dat", "msgs/msg.dat",
                             "etc.tab", "log.tab", "msg.tab", "room.tab", "cron.tab"})
      fs::remove(fs::path(path_) / name);
  }

 private:
  std::string path_;
};

// One board on fakes, as the tests build it.
struct BenchBoard {
  FakeClock clock;
  HeadlessConsole console;
  FakeLine line;
  SilentSpeaker speaker;
  Board board;
  explicit BenchBoard(const std::string& home)
      : board(Platform{clock, console, line, speaker}, home) {}
};

void BM_FullConfiguration(benchmark::State& state) {
  BenchHome home;
  for (auto _ : state) {
    state.PauseTiming();
    home.removeBuiltFiles();
    auto rig = std::make_unique<BenchBoard>(home.path());
    state.ResumeTiming();
    configureSystem(rig->board);
  }
}
BENCHMARK(BM_FullConfiguration)->Unit(benchmark::kMillisecond);

void BM_LoadTables(benchmark::State& state) {
  BenchHome home;
  {
    BenchBoard rig(home.path());
    configureSystem(rig.board);
    saveTables(rig.board);
  }
  auto etc = readWholeFile("etc.tab");
  for (auto _ : state) {
    state.PauseTiming();
    writeWholeFile("etc.tab", *etc);  // a load marks the tables used
    auto rig = std::make_unique<BenchBoard>(home.path());
    state.ResumeTiming();
    if (!loadTables(rig->board)) state.SkipWithError("tables did not load");
  }
}
BENCHMARK(BM_LoadTables)->Unit(benchmark::kMillisecond);

// cat over the files each of the two reads or writes.
void BM_CatFiles(benchmark::State& state, const char* files) {
  BenchHome home;
  {
    BenchBoard rig(home.path());
    configureSystem(rig.board);
    saveTables(rig.board);
  }
  std::string command = std::string("cat ") + files + " > /dev/null";
  for (auto _ : state)
    if (std::system(command.c_str()) != 0) state.SkipWithError("cat failed");
}
BENCHMARK_CAPTURE(BM_CatFiles, record_files, kRecordFiles)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_CatFiles, table_files, kTableFiles)->Unit(benchmark::kMillisecond);

}  // namespace
