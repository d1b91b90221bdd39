// The full configuration of a home with 10,000 log slots, and the load of
// the tables it saves, beside cat reading the same files.
#include <benchmark/benchmark.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <string>

#include "bench/bench_home.h"
#include "board/board.h"
#include "main/configuration.h"
#include "store/configure.h"
#include "store/data_files.h"
#include "store/table_files.h"

namespace {

namespace fs = std::filesystem;
using namespace varx;

const char* kRecordFiles = "grp.dat hall.dat log.dat room.dat msgs/msg.dat";
const char* kTableFiles = "etc.tab log.tab msg.tab room.tab";

// The sample's setting files with #MAXLOGTAB 10000; the record files are
// built here, since the sample's are made for its own sizes.
class ConfigureHome : public bench::BenchHome {
 public:
  ConfigureHome() : BenchHome(std::map<std::string, std::string>{{"#MAXLOGTAB", "10000"}}) {
    removeBuiltFiles();
  }
  // Back to a home that holds only its setting files.
  void removeBuiltFiles() {
    for (const char* name : {"grp.dat", "hall.dat", "log.dat", "room.dat", "msgs/msg.dat",
                             "etc.tab", "log.tab", "msg.tab", "room.tab", "cron.tab"})
      fs::remove(fs::path(path()) / name);
  }
};

using bench::BenchBoard;

void BM_FullConfiguration(benchmark::State& state) {
  ConfigureHome home;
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
  ConfigureHome home;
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
  ConfigureHome home;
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
