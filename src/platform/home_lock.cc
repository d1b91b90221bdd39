#include "platform/home_lock.h"

#include <fcntl.h>
#include <sys/file.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

namespace varx {

namespace {

pid_t readHolder(int fd) {
  char text[32] = {};
  ssize_t n = ::pread(fd, text, sizeof text - 1, 0);
  if (n <= 0) return 0;
  long value = std::strtol(text, nullptr, 10);
  return value > 0 ? static_cast<pid_t>(value) : 0;
}

}  // namespace

HomeLock::~HomeLock() {
  // The lock goes with the descriptor; the file stays, so that the next
  // program locks the same file.
  if (fd_ >= 0) ::close(fd_);
}

bool HomeLock::take(const std::string& dir, pid_t& holder, std::string& error) {
  holder = 0;
  std::string path = dir + "/" + kHomeLockName;
  int fd = ::open(path.c_str(), O_RDWR | O_CREAT | O_CLOEXEC, 0644);
  // In a home this program may not write, the lock is taken on the file as
  // it is; without one, no board can be running there either.
  if (fd < 0 && (errno == EACCES || errno == EROFS)) {
    fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
    if (fd < 0 && errno == ENOENT) return true;
  }
  if (fd < 0) {
    error = path + ": " + std::strerror(errno);
    return false;
  }
  if (::flock(fd, LOCK_EX | LOCK_NB) != 0) {
    if (errno == EWOULDBLOCK) {
      holder = readHolder(fd);
    } else {
      error = path + ": " + std::strerror(errno);
    }
    ::close(fd);
    return false;
  }
  char text[32];
  int length = std::snprintf(text, sizeof text, "%ld\n", static_cast<long>(::getpid()));
  // Should this fail, the lock holds all the same; only the number for
  // others is missing.
  [[maybe_unused]] bool written =
      ::ftruncate(fd, 0) == 0 && ::pwrite(fd, text, static_cast<std::size_t>(length), 0) == length;
  if (fd_ >= 0) ::close(fd_);
  fd_ = fd;
  return true;
}

std::string homeTakenMessage(const char* program, pid_t holder, const std::string& error) {
  char text[200];
  if (!error.empty()) {
    std::snprintf(text, sizeof text, "%s: cannot lock the home: %s\n", program, error.c_str());
    return text;
  }
  std::string name;
  if (holder > 0) {
    std::string comm = "/proc/" + std::to_string(holder) + "/comm";
    if (std::FILE* file = std::fopen(comm.c_str(), "r")) {
      char line[64] = {};
      if (std::fgets(line, sizeof line, file) != nullptr) name = line;
      std::fclose(file);
      if (!name.empty() && name.back() == '\n') name.pop_back();
    }
  }
  if (holder > 0 && !name.empty())
    std::snprintf(text, sizeof text,
                  "%s: this home is in use by process %ld (%s); only one program may use it at a "
                  "time.\n",
                  program, static_cast<long>(holder), name.c_str());
  else if (holder > 0)
    std::snprintf(text, sizeof text,
                  "%s: this home is in use by process %ld; only one program may use it at a "
                  "time.\n",
                  program, static_cast<long>(holder));
  else
    std::snprintf(text, sizeof text,
                  "%s: this home is in use by another program; only one may use it at a time.\n",
                  program);
  return text;
}

bool lockHome(HomeLock& lock, const char* program, const std::string& dir, std::FILE* out) {
  pid_t holder = 0;
  std::string error;
  if (lock.take(dir, holder, error)) return true;
  std::fputs(homeTakenMessage(program, holder, error).c_str(), out);
  std::fflush(out);
  return false;
}

}  // namespace varx
