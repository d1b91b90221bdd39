// Callers by SSH (the real OpenSSH client), each figure beside the same one
// over telnet on the same board in the same run: connect to the login
// prompt and a ZMODEM download. (bench/ssh_bench.cc has the key echo.)
#include <filesystem>
#include <string>
#include <vector>

#include "bench/table/table.h"
#include "bench/table/table_board.h"

namespace varx::bench {
namespace {

namespace fs = std::filesystem;

constexpr int kWelcomePauseMs = 100;

// The board with an SSH listener beside its telnet one.
struct TwoWays {
  explicit TwoWays(TableBoard& board)
      : sshPort(test::quietPort()),
        varx(board, "#COM1 ssh 127.0.0.1:" + std::to_string(sshPort) + "\n") {}
  int port(bool ssh) const { return ssh ? sshPort : varx.port(); }
  int sshPort;
  RunningBoard varx;
};

// From the OpenSSH client's start (its key exchange included) or the telnet
// connect to the login prompt, less the welcome's own pause.
void sshConnect(Table& table) {
  TwoWays board(table.board());
  if (!board.varx.waitReady()) return table.fail("ssh connect", "the board did not answer");
  int calls = table.options().quick ? 1 : 3;
  std::vector<double> took[2];
  for (int i = 0; i < calls; ++i) {
    for (bool ssh : {false, true}) {
      TableCaller caller;
      std::int64_t start = nowMicros();
      if (!(ssh ? caller.dialSsh(board.sshPort) : caller.dial(board.varx.port())) ||
          !caller.sees("initials"))
        return table.fail("ssh connect", "no login prompt");
      took[ssh].push_back(static_cast<double>(nowMicros() - start) / 1000.0 - kWelcomePauseMs);
      caller.hangUp();
      board.varx.waitIdleAgain();
    }
  }
  table.add({"connect to login prompt over SSH beyond the 100 ms pause, ms", median(took[1]),
             median(took[0]), "telnet, same board"});
}
VARX_TABLE_MEASURE(36, "ssh connect", sshConnect)

void sshZmodem(Table& table) {
  TableBoard& tb = table.board();
  const std::string name = tb.downloadName();
  const std::string mine = tb.home() + "-ssh-caller";
  fs::create_directories(mine);
  TwoWays board(tb);
  if (!board.varx.waitReady()) return table.fail("ssh zmodem", "the board did not answer");
  double seconds[2] = {-1, -1};
  for (bool ssh : {false, true}) {
    TableCaller c;
    if (!c.logIn(board.port(ssh), kMeasuredAccount, ssh) || !c.startDownload(name))
      return table.fail("ssh zmodem", "the download did not start");
    std::int64_t start = nowMicros();
    int status = c.runProgram({"rz", "-q", "-b", "-y"}, mine, 120000);
    seconds[ssh] = static_cast<double>(nowMicros() - start) / 1e6;
    std::error_code error;
    bool whole = status == 0 && fs::file_size(mine + "/" + name, error) == kDownloadBytes;
    fs::remove(mine + "/" + name, error);
    if (!whole) return table.fail("ssh zmodem", "rz did not receive the file");
    c.hangUp();
    board.varx.waitIdleAgain();
  }
  fs::remove_all(mine);
  table.add({"ZMODEM download of 5 MB over SSH, s", seconds[1], seconds[0], "telnet, same board"});
}
VARX_TABLE_MEASURE(71, "ssh zmodem", sshZmodem)

}  // namespace
}  // namespace varx::bench
