// Feeds one input, as every setting file in turn, to the readers of
// config.vrx, external.vrx, grpdata.vrx and cron.vrx, and as cron.tab to its
// loader. The files are written in the current directory. The first byte
// picks whether the tables are being built and whether cron.tab is the input
// as it is or repeated to the size of a whole table.
#include <unistd.h>

#include <cstddef>
#include <cstdint>
#include <span>
#include <string>
#include <vector>

#include "board/board.h"
#include "cron/cron_files.h"
#include "platform/files.h"
#include "store/config_reader.h"
#include "store/external_files.h"
#include "store/table_files.h"

namespace {

int fuzzGroups(std::string_view name) {
  if (varx::sameIgnoringCase(name, "Null")) return 0;
  if (varx::sameIgnoringCase(name, "Reserved_2")) return 1;
  return name.size() == 1 ? static_cast<unsigned char>(name[0]) % 80 - 8 : -1;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  using namespace varx;
  std::span<const std::uint8_t> input(data, size);
  char cwd[4096];
  if (::getcwd(cwd, sizeof cwd) == nullptr) return 0;

  FakeClock clock;
  HeadlessConsole console;
  FakeLine line;
  SilentSpeaker speaker;
  Board board(Platform{clock, console, line, speaker}, cwd);

  for (const char* name : {"config.vrx", "external.vrx", "grpdata.vrx", "cron.vrx"})
    if (!writeWholeFile(name, input)) return 0;
  std::vector<std::uint8_t> table(input.begin(), input.end());
  if (size > 0 && (data[0] & 2) != 0) {
    table.resize(CronTable::kFileSize);
    for (std::size_t i = size; i < table.size(); ++i) table[i] = data[i % size];
  }
  if (!writeWholeFile("cron.tab", table)) return 0;
  readConfigFile(board, size > 0 && (data[0] & 1) != 0);
  readExternalFile(board);
  readGrpdataFile(board, fuzzGroups);
  readCronFile(board);
  loadCronTable(board);
  return 0;
}
