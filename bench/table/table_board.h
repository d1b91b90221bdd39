// The board the table measures: a home of its own built from the sample
// (the largest message file, 5,000 messages of about 330 bytes in the Lobby,
// 1,000 accounts, a directory room with a 5 MB file), the real varx binary
// run in it on a TCP modem, and callers for it.
#pragma once

#include <sys/types.h>

#include <cstdint>
#include <memory>
#include <string>

#include "bench/bench_home.h"
#include "transfers/transfer_caller.h"

namespace varx::bench {

inline constexpr int kTableMessages = 5000;
inline constexpr int kTableAccounts = 1000;
inline constexpr std::size_t kDownloadBytes = 5 * 1024 * 1024;

// Account n of the user log (1 to kTableAccounts).
std::string accountName(int n);
std::string accountInitials(int n);
std::string accountPassword(int n);
// The account the measures log in with: in the middle of the log.
inline constexpr int kMeasuredAccount = kTableAccounts / 2;

class TableBoard {
 public:
  TableBoard();
  const std::string& home() const { return home_.path(); }
  std::string homeFile(const std::string& name) const { return home() + "/" + name; }
  // The download file in the directory room's directory.
  std::string downloadName() const { return "big.bin"; }
  std::string varxBinary() const;

 private:
  BenchHome home_;
};

// A caller who can see the call's raw socket.
class TableCaller : public test::TransferCaller {
 public:
  test::TelnetPeer& peer() { return *peer_; }
  // Dials (by SSH with `ssh`), logs in with account n, and waits for the
  // Lobby's prompt.
  bool logIn(int port, int account = kMeasuredAccount, bool ssh = false);
  // From the Lobby's prompt to the start of the ZMODEM download of `name`
  // in the directory room.
  bool startDownload(const std::string& name);
  // Reads raw bytes from the socket until `end` comes (no telnet decoding:
  // the caller's side costs as little as a plain socket reader), at most
  // `ms`. The bytes read land in `bytes`.
  bool readRawUntil(const std::string& end, std::string& bytes, int ms);
};

// Reads from `fd` until `end` comes at the end of what was read, or `ms`
// passed; what came in `bytes`.
bool readSocketUntil(int fd, const std::string& end, std::string& bytes, int ms);

// varx running in the table's home on a free loopback port, until it is
// destroyed (SIGTERM, then waited for).
class RunningBoard {
 public:
  // `portsText` is added to ports.vrx after the TCP modem's line.
  explicit RunningBoard(const TableBoard& board, const std::string& portsText = "");
  ~RunningBoard();
  RunningBoard(const RunningBoard&) = delete;
  RunningBoard& operator=(const RunningBoard&) = delete;

  int port() const { return port_; }
  pid_t pid() const { return pid_; }
  // Waits until the board answers a call (dialled and hung up at once) and
  // has had time to reset the modem after it.
  bool waitReady();
  // Waits until the board is back at rest after a caller hung up.
  void waitIdleAgain();

 private:
  int port_;
  pid_t pid_ = -1;
};

// Of a running process: CPU time over all its threads in nanoseconds, the
// times it was put to sleep and woken, and its resident memory in KB.
struct ProcessTimes {
  std::int64_t cpuNs = 0;
  std::int64_t wakeups = 0;
};
ProcessTimes processTimes(pid_t pid);
long residentKb(pid_t pid);

}  // namespace varx::bench
