// One board per home: the board holds a lock on a file in its home for as
// long as it runs, and the companion programs take the same lock while they
// rewrite the home's files, so that neither runs beside the other.
#pragma once

#include <sys/types.h>

#include <cstdio>
#include <string>

namespace varx {

inline constexpr const char* kHomeLockName = "varx.lck";

class HomeLock {
 public:
  HomeLock() = default;
  ~HomeLock();
  HomeLock(const HomeLock&) = delete;
  HomeLock& operator=(const HomeLock&) = delete;

  // Takes the lock of the home `dir` and writes this process's number into
  // the lock file. False when another process holds it (`holder` is its
  // number, 0 when unknown) or the file cannot be made (`error` says why).
  bool take(const std::string& dir, pid_t& holder, std::string& error);

 private:
  int fd_ = -1;
};

// The message for a program that finds the home taken: "<program>: ...".
std::string homeTakenMessage(const char* program, pid_t holder, const std::string& error);

// Takes the lock of the home `dir` for `program`; when it cannot, says why
// on `out` and returns false.
bool lockHome(HomeLock& lock, const char* program, const std::string& dir, std::FILE* out);

}  // namespace varx
