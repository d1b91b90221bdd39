// The floors' programs: a bare TCP server on loopback, a program that sleeps
// in poll with a one-second timeout, and sz sending to rz.
#pragma once

#include <sys/types.h>

#include <atomic>
#include <functional>
#include <string>
#include <thread>

namespace varx::bench {

// Listens on a free loopback port and serves one connection at a time with
// `serve` (given the connected socket, which it must not close) in a thread
// of its own, until destroyed.
class LoopbackServer {
 public:
  explicit LoopbackServer(std::function<void(int fd)> serve);
  ~LoopbackServer();
  LoopbackServer(const LoopbackServer&) = delete;
  LoopbackServer& operator=(const LoopbackServer&) = delete;
  int port() const { return port_; }
  // A connected client socket, Nagle off as a telnet client has it.
  int connect() const;

 private:
  int listener_ = -1;
  int port_ = 0;
  std::atomic<bool> stopping_{false};
  std::thread thread_;
};

// Echoes every byte back at once, until the client closes.
void echoBytes(int fd);

// The poll sleeper, started beside this program; killed when destroyed.
class PollSleeper {
 public:
  PollSleeper();
  ~PollSleeper();
  pid_t pid() const { return pid_; }

 private:
  pid_t pid_ = -1;
};

// sz sending `file` to rz in `toDir` over a socket pair; the seconds it took,
// or a negative number when either failed.
double szToRz(const std::string& file, const std::string& toDir);

}  // namespace varx::bench
