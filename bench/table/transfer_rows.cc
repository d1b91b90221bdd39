// A ZMODEM download of 5 MB from a directory room, over telnet.
#include <filesystem>
#include <string>

#include "bench/table/floors.h"
#include "bench/table/table.h"
#include "bench/table/table_board.h"

namespace varx::bench {
namespace {

namespace fs = std::filesystem;

// A directory of the caller's own, emptied when done.
struct CallerDir {
  std::string path;
  // The directory lies beside the home, not in it: /tmp/h gives /tmp/h-caller.
  explicit CallerDir(const std::string& home) : path(home + "-caller") {
    fs::create_directories(path);
  }
  // Also runs on each early return of zmodemDownload.
  ~CallerDir() { fs::remove_all(path); }
  std::uintmax_t received(const std::string& name) const {
    std::error_code error;
    std::uintmax_t size = fs::file_size(path + "/" + name, error);
    // Deleting the file makes this a question to ask once per transfer, and keeps the floor's copy
    // from being taken for the board's download.
    fs::remove(path + "/" + name, error);
    return error ? 0 : size;
  }
};

void zmodemDownload(Table& table) {
  TableBoard& tb = table.board();
  const std::string name = tb.downloadName();
  CallerDir mine(tb.home());
  double floor = szToRz(tb.homeFile("files/" + name), mine.path);
  if (floor < 0 || mine.received(name) != kDownloadBytes)
    return table.fail("zmodem", "sz to rz failed");

  // Declared before the caller, so the caller is destroyed first and the board is stopped last.
  RunningBoard varx(tb);
  TableCaller c;
  if (!varx.waitReady() || !c.logIn(varx.port())) return table.fail("zmodem", "no login");
  if (!c.startDownload(name)) return table.fail("zmodem", "the download did not start");
  // The clock starts once the menus are answered, so login and prompts stay out of the figure.
  std::int64_t start = nowMicros();
  int status = c.runProgram({"rz", "-q", "-b", "-y"}, mine.path, 120000);
  double seconds = static_cast<double>(nowMicros() - start) / 1e6;
  // A zero exit status is not enough: the size must match too.
  if (status != 0 || mine.received(name) != kDownloadBytes)
    return table.fail("zmodem", "rz did not receive the file");
  table.add({"ZMODEM download of 5 MB over telnet, s", seconds, floor, "sz to rz, socket pair"});
}
VARX_TABLE_MEASURE(70, "zmodem", zmodemDownload)

}  // namespace
}  // namespace varx::bench
