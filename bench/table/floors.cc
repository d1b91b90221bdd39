/*
 * Supplies the floors that the measures set beside the board's figures. A loopback server runs the
 * given function on each accepted connection in its own thread, while the measure times the client
 * end from connect(). The sleeper is a child process whose pid the measures read, and the file
 * transfer is two children joined by a socket pair and timed until both have exited.
 */
#include "bench/table/floors.h"

#include <arpa/inet.h>
#include <netinet/in.h>
#include <netinet/tcp.h>
#include <poll.h>
#include <signal.h>
#include <sys/socket.h>
#include <sys/wait.h>
#include <unistd.h>

#include <atomic>
#include <filesystem>
#include <string>
#include <vector>

#include "bench/table/table.h"

namespace varx::bench {

namespace {

// Nagle's algorithm would hold a small write back while earlier data is unacknowledged, which
// would add delay to a one-byte echo.
void noDelay(int fd) {
  int on = 1;
  ::setsockopt(fd, IPPROTO_TCP, TCP_NODELAY, &on, sizeof on);
}

// Runs `argv` with `fd` as its standard input and output, in `dir`.
pid_t spawnOn(int fd, const std::string& dir, const std::vector<const char*>& argv) {
  pid_t pid = ::fork();
  if (pid == 0) {
    // The copies made by dup2 lose close-on-exec, so descriptors 0 and 1 outlive the exec while
    // the socket pair's own descriptors close.
    if (::chdir(dir.c_str()) != 0 || ::dup2(fd, 0) < 0 || ::dup2(fd, 1) < 0) ::_exit(126);
    std::vector<char*> words;
    for (const char* word : argv) words.push_back(const_cast<char*>(word));
    words.push_back(nullptr);
    ::execvp(words[0], words.data());
    ::_exit(127);
  }
  return pid;
}

bool exitedWell(pid_t pid) {
  int status = 0;
  return ::waitpid(pid, &status, 0) == pid && WIFEXITED(status) && WEXITSTATUS(status) == 0;
}

}  // namespace

LoopbackServer::LoopbackServer(std::function<void(int fd)> serve) {
  listener_ = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
  sockaddr_in address{};
  address.sin_family = AF_INET;
  address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
  ::bind(listener_, reinterpret_cast<sockaddr*>(&address), sizeof address);
  ::listen(listener_, 4);
  // The address was bound with port 0, so the kernel picked the port and getsockname has to fetch
  // it.
  socklen_t size = sizeof address;
  ::getsockname(listener_, reinterpret_cast<sockaddr*>(&address), &size);
  port_ = ntohs(address.sin_port);
  // Started last, because the thread uses listener_ as soon as it runs.
  thread_ = std::thread([this, serve] {
    while (!stopping_) {
      pollfd p{listener_, POLLIN, 0};
      // The 50 ms timeout bounds how long an idle server takes to notice stopping_.
      if (::poll(&p, 1, 50) <= 0) continue;
      int fd = ::accept4(listener_, nullptr, nullptr, SOCK_CLOEXEC);
      if (fd < 0) continue;
      noDelay(fd);
      serve(fd);
      ::close(fd);
    }
  });
}

LoopbackServer::~LoopbackServer() {
  stopping_ = true;
  // The join waits for a running serve call to return, so an echo client must close its end first.
  // The listener is closed only once the thread has finished with it.
  thread_.join();
  ::close(listener_);
}

int LoopbackServer::connect() const {
  int fd = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
  sockaddr_in address{};
  address.sin_family = AF_INET;
  address.sin_port = htons(static_cast<std::uint16_t>(port_));
  address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
  if (::connect(fd, reinterpret_cast<sockaddr*>(&address), sizeof address) != 0) {
    ::close(fd);
    return -1;
  }
  noDelay(fd);
  return fd;
}

void echoBytes(int fd) {
  char buffer[4096];
  for (ssize_t n; (n = ::recv(fd, buffer, sizeof buffer, 0)) > 0;)
    ::send(fd, buffer, static_cast<std::size_t>(n), MSG_NOSIGNAL);
}

PollSleeper::PollSleeper() {
  std::filesystem::path self = std::filesystem::read_symlink("/proc/self/exe");
  std::string sleeper = (self.parent_path() / "poll_sleeper").string();
  pid_ = ::fork();
  if (pid_ == 0) {
    ::execl(sleeper.c_str(), sleeper.c_str(), static_cast<char*>(nullptr));
    ::_exit(127);
  }
}

PollSleeper::~PollSleeper() {
  ::kill(pid_, SIGTERM);
  ::waitpid(pid_, nullptr, 0);
}

double szToRz(const std::string& file, const std::string& toDir) {
  int pair[2];
  // Close-on-exec keeps each program from holding the other's end, so when one exits the other
  // reads end of file.
  if (::socketpair(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0, pair) != 0) return -1;
  std::filesystem::path path(file);
  std::string name = path.filename().string();
  std::int64_t start = nowMicros();
  pid_t sender = spawnOn(pair[0], path.parent_path().string(), {"sz", "-q", "-b", name.c_str()});
  pid_t receiver = spawnOn(pair[1], toDir, {"rz", "-q", "-b", "-y"});
  ::close(pair[0]);
  ::close(pair[1]);
  // Both children are waited for before the results are combined, so a failed sender still leaves
  // the receiver reaped.
  bool sent = exitedWell(sender);
  bool received = exitedWell(receiver);
  double seconds = static_cast<double>(nowMicros() - start) / 1e6;
  return sent && received ? seconds : -1;
}

}  // namespace varx::bench
