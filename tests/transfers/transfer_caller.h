// A caller over loopback telnet who, besides typing, runs a real protocol
// program on their side of the call: the program's input and output are the
// call's data, with the telnet escaping undone and done as a terminal
// program would, so only a board that keeps the stream binary clean gets a
// transfer through.
#pragma once

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <sys/socket.h>
#include <sys/wait.h>
#include <unistd.h>

#include <string>
#include <vector>

#include "support/telnet_caller.h"

namespace varx::test {

class TransferCaller : public Caller {
 public:
  // Runs `argv` in `dir` on the call until it ends, at most `ms`; its exit
  // status, or -1 when it had to be killed. With `hangUpAfter`, the caller
  // hangs up once the program has sent that many bytes.
  int runProgram(const std::vector<std::string>& argv, const std::string& dir, int ms,
                 std::size_t hangUpAfter = 0) {
    int pair[2];
    if (::socketpair(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0, pair) != 0) return -1;
    pid_t pid = ::fork();
    if (pid == 0) {
      int quiet = ::open("/dev/null", O_WRONLY);
      if (::chdir(dir.c_str()) != 0 || ::dup2(pair[1], 0) < 0 || ::dup2(pair[1], 1) < 0 ||
          ::dup2(quiet, 2) < 0)
        ::_exit(126);
      std::vector<char*> words;
      for (const std::string& word : argv) words.push_back(const_cast<char*>(word.c_str()));
      words.push_back(nullptr);
      ::execvp(words[0], words.data());
      ::_exit(127);
    }
    ::close(pair[1]);
    int fd = pair[0];
    ::fcntl(fd, F_SETFL, ::fcntl(fd, F_GETFL) | O_NONBLOCK);
    const std::size_t start = peer_->data.size();
    std::size_t fed = start;
    std::string toProgram;
    std::size_t sent = 0;
    int status = -1;
    bool exited = false;
    for (std::int64_t end = steadyMillis() + ms; !exited && steadyMillis() < end;) {
      pollfd fds[2] = {{peer_->fd(), POLLIN, 0}, {fd, POLLIN, 0}};
      if (!toProgram.empty()) fds[1].events |= POLLOUT;
      ::poll(fds, 2, 20);
      peer_->readFor(0);
      toProgram += peer_->data.substr(fed);
      fed = peer_->data.size();
      ssize_t put =
          toProgram.empty() ? 0 : ::send(fd, toProgram.data(), toProgram.size(), MSG_NOSIGNAL);
      if (put > 0) toProgram.erase(0, static_cast<std::size_t>(put));
      char buffer[16384];
      ssize_t got = ::read(fd, buffer, sizeof buffer);
      if (got > 0) {
        peer_->type(std::string_view(buffer, static_cast<std::size_t>(got)));
        sent += static_cast<std::size_t>(got);
      }
      if (hangUpAfter != 0 && sent >= hangUpAfter) {
        peer_->close();
        break;
      }
      exited = ::waitpid(pid, &status, WNOHANG) == pid;
    }
    if (!exited) {
      ::kill(pid, SIGKILL);
      ::waitpid(pid, nullptr, 0);
      status = -1;
    }
    // The program's last words still reach the board.
    char buffer[16384];
    for (ssize_t got; (got = ::read(fd, buffer, sizeof buffer)) > 0;)
      peer_->type(std::string_view(buffer, static_cast<std::size_t>(got)));
    ::close(fd);
    // What the board says next may have come while the program finished.
    mark_ = start;
    return exited && WIFEXITED(status) ? WEXITSTATUS(status) : -1;
  }
};

}  // namespace varx::test
