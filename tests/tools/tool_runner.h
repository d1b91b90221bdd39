// Runs a companion program (bulkfit, rostrim) in a board home as the sysop
// does: answers typed on standard input, everything it prints collected.
// Limits stand in for a full disk or a directory it may not write.
#pragma once

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <stdexcept>
#include <string>
#include <vector>

namespace varx::test {

struct ToolRun {
  int status = -1;  // exit code; 128 + signal when killed; -1 when it ran on
  std::string output;
};

struct ToolLimits {
  // Largest file the program may write (the disk is full beyond it).
  long long fileSize = -1;
  // Run as an ordinary user, so that directory permissions hold even when
  // the tests run as root.
  bool unprivileged = false;
};

inline ToolRun runTool(const std::string& binary, const std::vector<std::string>& args,
                       const std::string& dir, const std::string& input, ToolLimits limits = {},
                       int ms = 20000) {
  int in[2], out[2];
  if (::pipe2(in, O_CLOEXEC) != 0 || ::pipe2(out, O_CLOEXEC) != 0)
    throw std::runtime_error("pipe failed");
  pid_t pid = ::fork();
  if (pid < 0) throw std::runtime_error("fork failed");
  if (pid == 0) {
    ::dup2(in[0], 0);
    ::dup2(out[1], 1);
    ::dup2(out[1], 2);
    if (::chdir(dir.c_str()) != 0) ::_exit(126);
    ::setenv("TZ", "UTC", 1);
    if (limits.fileSize >= 0) {
      // A write past the limit then fails with EFBIG instead of killing.
      ::signal(SIGXFSZ, SIG_IGN);
      rlimit limit{static_cast<rlim_t>(limits.fileSize), static_cast<rlim_t>(limits.fileSize)};
      ::setrlimit(RLIMIT_FSIZE, &limit);
    }
    if (limits.unprivileged && ::geteuid() == 0 && (::setgid(65534) != 0 || ::setuid(65534) != 0))
      ::_exit(125);
    std::vector<std::string> words = args;
    std::vector<char*> argv;
    std::string program = binary;
    argv.push_back(program.data());
    for (std::string& w : words) argv.push_back(w.data());
    argv.push_back(nullptr);
    ::execv(program.c_str(), argv.data());
    ::_exit(127);
  }
  ::close(in[0]);
  ::close(out[1]);
  // The answers are small enough for the pipe; a program that stops
  // reading early must not stop the test.
  ::signal(SIGPIPE, SIG_IGN);
  ssize_t ignored = ::write(in[1], input.data(), input.size());
  (void)ignored;
  ::close(in[1]);

  ToolRun run;
  auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(ms);
  bool open = true;
  while (open && std::chrono::steady_clock::now() < deadline) {
    pollfd p{out[0], POLLIN, 0};
    if (::poll(&p, 1, 50) <= 0) continue;
    char buffer[4096];
    ssize_t n = ::read(out[0], buffer, sizeof buffer);
    if (n > 0)
      run.output.append(buffer, static_cast<std::size_t>(n));
    else
      open = false;
  }
  ::close(out[0]);
  int raw = 0;
  if (open) {
    ::kill(pid, SIGKILL);
    ::waitpid(pid, &raw, 0);
    return run;
  }
  ::waitpid(pid, &raw, 0);
  run.status = WIFEXITED(raw) ? WEXITSTATUS(raw) : 128 + WTERMSIG(raw);
  return run;
}

}  // namespace varx::test
