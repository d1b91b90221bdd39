/*
 * Runs the real binary as a child process with its standard output and error merged into one pipe.
 * The constructor forks and executes it, wait() alternates between emptying the pipe and asking
 * for the exit status, and output() returns everything gathered so far. The read end is
 * non-blocking, so a drain stops at what is there now.
 */
#include "support/process.h"

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <stdexcept>

namespace varx::test {

VarxProcess::VarxProcess(const std::vector<std::string>& args, const std::string& dir) {
  int pipeFds[2];
  if (::pipe2(pipeFds, O_CLOEXEC) != 0) throw std::runtime_error("pipe failed");
  pid_ = ::fork();
  if (pid_ < 0) throw std::runtime_error("fork failed");
  if (pid_ == 0) {
    int devNull = ::open("/dev/null", O_RDONLY);
    ::dup2(devNull, 0);
    ::dup2(pipeFds[1], 1);
    ::dup2(pipeFds[1], 2);
    if (::chdir(dir.c_str()) != 0) ::_exit(126);
    std::vector<char*> argv;
    std::string binary = VARX_BINARY;
    argv.push_back(binary.data());
    std::vector<std::string> copy = args;
    for (auto& a : copy) argv.push_back(a.data());
    argv.push_back(nullptr);
    ::execv(binary.c_str(), argv.data());
    ::_exit(127);
  }
  ::close(pipeFds[1]);
  outFd_ = pipeFds[0];
  ::fcntl(outFd_, F_SETFL, O_NONBLOCK);
}

VarxProcess::~VarxProcess() {
  // A negative status_ means wait() has not reaped the child, so it is killed and reaped here.
  if (status_ < 0 && pid_ > 0) {
    ::kill(pid_, SIGKILL);
    ::waitpid(pid_, nullptr, 0);
  }
  if (outFd_ >= 0) ::close(outFd_);
}

void VarxProcess::drain() {
  char buffer[4096];
  ssize_t n;
  while ((n = ::read(outFd_, buffer, sizeof buffer)) > 0) output_.append(buffer, n);
}

int VarxProcess::wait(int ms) {
  auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(ms);
  while (status_ < 0) {
    // A full pipe would block the child in its write and keep it from exiting.
    drain();
    int raw;
    if (::waitpid(pid_, &raw, WNOHANG) == pid_) {
      // Death by signal maps above 128: SIGKILL, 9, gives 137.
      status_ = WIFEXITED(raw) ? WEXITSTATUS(raw) : 128 + WTERMSIG(raw);
      break;
    }
    if (std::chrono::steady_clock::now() > deadline) return -1;
    pollfd p{outFd_, POLLIN, 0};
    ::poll(&p, 1, 20);
  }
  // Collects what the child wrote between the last drain and its exit.
  drain();
  return status_;
}

void VarxProcess::signal(int sig) {
  ::kill(pid_, sig);
}

std::string VarxProcess::output() {
  drain();
  return output_;
}

RunResult runVarx(const std::vector<std::string>& args, const std::string& dir, int ms) {
  VarxProcess process(args, dir);
  int status = process.wait(ms);
  return {status, process.output()};
}

}  // namespace varx::test
