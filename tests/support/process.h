// The real varx binary, started in a directory, for end-to-end tests.
#pragma once

#include <sys/types.h>

#include <string>
#include <vector>

namespace varx::test {

class VarxProcess {
 public:
  // Starts varx with `args` in `dir`; standard input is /dev/null unless
  // `stdinText` is given (then a pipe that is closed after the text).
  VarxProcess(const std::vector<std::string>& args, const std::string& dir);
  ~VarxProcess();
  VarxProcess(const VarxProcess&) = delete;
  VarxProcess& operator=(const VarxProcess&) = delete;

  pid_t pid() const { return pid_; }
  // Waits up to `ms` for the exit; returns the status, or -1 when it runs on.
  int wait(int ms);
  void signal(int sig);
  // All standard output and error so far (call after wait()).
  std::string output();

 private:
  pid_t pid_ = -1;
  int outFd_ = -1;
  std::string output_;
  int status_ = -1;
  void drain();
};

// Runs varx to its end (at most `ms`) and returns status and output.
struct RunResult {
  int status;
  std::string output;
};
RunResult runVarx(const std::vector<std::string>& args, const std::string& dir, int ms = 20000);

}  // namespace varx::test
