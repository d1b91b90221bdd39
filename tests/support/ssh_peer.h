// A caller by SSH: the real OpenSSH client, started with -tt under a
// pseudo-terminal of its own, so that it puts that terminal in raw mode as
// for a person. What the board sends is read off the terminal as it came;
// what is typed goes in as it is.
#pragma once

#include <fcntl.h>
#include <poll.h>
#include <pty.h>
#include <signal.h>
#include <sys/ioctl.h>
#include <sys/wait.h>
#include <unistd.h>

#include <string>
#include <vector>

#include "support/telnet_peer.h"

namespace varx::test {

struct SshOptions {
  // The client's environment: its terminal type and, when not empty, the
  // LANG it sends.
  std::string term = "ansi-bbs";
  std::string lang;
  int columns = 80;
  int rows = 24;
  // More words for the command line, before the destination.
  std::vector<std::string> extra;
  // A command to run instead of the shell.
  std::string command;
};

class SshPeer final : public TelnetPeer {
 public:
  explicit SshPeer(SshOptions options = {}) : options_(std::move(options)) {}
  ~SshPeer() override { close(); }

  bool connect(int port) override {
    close();
    winsize size{};
    size.ws_col = static_cast<unsigned short>(options_.columns);
    size.ws_row = static_cast<unsigned short>(options_.rows);
    int master = -1;
    pid_ = ::forkpty(&master, nullptr, nullptr, &size);
    if (pid_ < 0) return false;
    if (pid_ == 0) exec(port);
    fd_ = master;
    ::fcntl(fd_, F_SETFL, ::fcntl(fd_, F_GETFL) | O_NONBLOCK);
    return true;
  }

  void close() override {
    closeSocket();
    if (pid_ > 0) {
      ::kill(pid_, SIGTERM);
      ::waitpid(pid_, &status_, 0);
      pid_ = -1;
    }
  }

  void type(std::string_view text) override {
    for (std::size_t at = 0; fd_ >= 0 && at < text.size();) {
      ssize_t n = ::write(fd_, text.data() + at, text.size() - at);
      if (n > 0)
        at += static_cast<std::size_t>(n);
      else
        readFor(5);  // the client is busy: let it drain
    }
  }

  void readFor(int ms) override {
    if (fd_ < 0 || closedByFarSide) return;
    pollfd p{fd_, POLLIN, 0};
    if (::poll(&p, 1, ms < 0 ? 0 : ms > 50 ? 50 : ms) <= 0) return;
    char buffer[16384];
    ssize_t n = ::read(fd_, buffer, sizeof buffer);
    if (n > 0) {
      data.append(buffer, static_cast<std::size_t>(n));
      wire.append(buffer, static_cast<std::size_t>(n));
    } else if (n == 0 || errno != EAGAIN) {
      closedByFarSide = true;  // the client ended: the connection is gone
    }
  }

  // The terminal changes its size, as when the caller resizes the window.
  void resize(int columns, int rows) {
    winsize size{};
    size.ws_col = static_cast<unsigned short>(columns);
    size.ws_row = static_cast<unsigned short>(rows);
    ::ioctl(fd_, TIOCSWINSZ, &size);
  }

  // The client's exit status once it has ended (-1 before).
  int exitStatus() {
    if (pid_ > 0 && ::waitpid(pid_, &status_, WNOHANG) == pid_) pid_ = -1;
    return pid_ < 0 && WIFEXITED(status_) ? WEXITSTATUS(status_) : -1;
  }

 private:
  [[noreturn]] void exec(int port) {
    ::setenv("TERM", options_.term.c_str(), 1);
    if (options_.lang.empty())
      ::unsetenv("LANG");
    else
      ::setenv("LANG", options_.lang.c_str(), 1);
    ::unsetenv("LC_ALL");
    ::unsetenv("LC_CTYPE");
    std::vector<std::string> words = {"ssh",       "-F",
                                      "/dev/null", "-e",
                                      "none",      "-tt",
                                      "-p",        std::to_string(port),
                                      "-o",        "StrictHostKeyChecking=no",
                                      "-o",        "UserKnownHostsFile=/dev/null",
                                      "-o",        "LogLevel=ERROR",
                                      "-o",        "ConnectTimeout=10",
                                      "-o",        "SendEnv=LANG"};
    words.insert(words.end(), options_.extra.begin(), options_.extra.end());
    words.push_back("bbs@127.0.0.1");
    if (!options_.command.empty()) words.push_back(options_.command);
    std::vector<char*> argv;
    for (std::string& word : words) argv.push_back(word.data());
    argv.push_back(nullptr);
    ::execvp(argv[0], argv.data());
    ::_exit(127);
  }

  SshOptions options_;
  pid_t pid_ = -1;
  int status_ = 0;
};

}  // namespace varx::test
