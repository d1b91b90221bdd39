// The message base: reading every message to a fast caller, and rebuilding
// the message index from msg.dat.
#include <fcntl.h>
#include <sys/socket.h>
#include <unistd.h>

#include <atomic>
#include <filesystem>
#include <string>
#include <thread>
#include <vector>

#include "bench/bench_home.h"
#include "bench/table/floors.h"
#include "bench/table/table.h"
#include "bench/table/table_board.h"
#include "board/board.h"
#include "main/configuration.h"
#include "messages/message_base.h"
#include "store/configure.h"
#include "store/data_files.h"

namespace varx::bench {
namespace {

namespace fs = std::filesystem;

const std::string kPrompt = "Lobby> ";

// The same bytes written to a loopback socket at once and read by the same
// reader as the board's.
double rawWriteMs(const std::string& bytes) {
  std::atomic<bool> go{false};
  LoopbackServer server([&](int fd) {
    while (!go) std::this_thread::yield();
    ::send(fd, bytes.data(), bytes.size(), MSG_NOSIGNAL);
  });
  std::vector<double> samples;
  for (int i = 0; i < 5; ++i) {
    int fd = server.connect();
    std::string got;
    std::int64_t start = nowMicros();
    go = true;
    readSocketUntil(fd, kPrompt, got, 10000);
    samples.push_back(static_cast<double>(nowMicros() - start) / 1000.0);
    go = false;
    ::close(fd);
  }
  return median(samples);
}

// R at the Lobby's prompt reads every message newest first; paging is off.
void readAll(Table& table) {
  RunningBoard varx(table.board());
  TableCaller caller;
  if (!varx.waitReady() || !caller.logIn(varx.port())) return table.fail("read", "no login");
  std::vector<double> board;
  std::string bytes;
  for (int i = 0; i < (table.options().quick ? 1 : 3); ++i) {
    bytes.clear();
    std::int64_t start = nowMicros();
    caller.type("R");
    if (!caller.readRawUntil(kPrompt, bytes, 60000))
      return table.fail("read", "the read did not end");
    board.push_back(static_cast<double>(nowMicros() - start) / 1000.0);
  }
  table.add({"read " + std::to_string(kTableMessages) + " messages (" +
                 std::to_string(bytes.size() / 1024) + " KB) newest first, ms",
             median(board), rawWriteMs(bytes), "raw socket write"});
}
VARX_TABLE_MEASURE(50, "read", readAll)

double millisSince(std::int64_t start) {
  return static_cast<double>(nowMicros() - start) / 1000.0;
}

// Every byte of a file, read as a program that wanted them would.
void readWhole(const std::string& path) {
  int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
  std::vector<char> buffer(1 << 16);
  while (::read(fd, buffer.data(), buffer.size()) > 0) {
  }
  ::close(fd);
}

// The index rebuild of the configuration, on a copy of the table's home.
void rebuildIndex(Table& table) {
  fs::path copy = fs::path(table.board().home()).concat("-rebuild");
  fs::copy(table.board().home(), copy, fs::copy_options::recursive);
  fs::path back = fs::current_path();
  fs::current_path(copy);
  {
    BenchBoard rig(copy.string());
    configureSystem(rig.board);
    openDataFiles(rig.board);
    std::string ring = messageFilePath(rig.board);
    std::vector<double> board, floor;
    for (int i = 0; i < 20; ++i) {
      std::int64_t start = nowMicros();
      rebuildMsgTab(rig.board, false);
      board.push_back(millisSince(start));
      start = nowMicros();
      readWhole(ring);
      floor.push_back(millisSince(start));
    }
    table.add(
        {"index rebuild of msg.dat (" + std::to_string(fs::file_size(ring) / 1024) + " KB), ms",
         median(board), median(floor), "reading msg.dat"});
    closeDataFiles(rig.board);
  }
  fs::current_path(back);
  fs::remove_all(copy);
}
VARX_TABLE_MEASURE(60, "index rebuild", rebuildIndex)

}  // namespace
}  // namespace varx::bench
