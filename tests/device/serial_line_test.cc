// The serial line on a pseudo-terminal pair made by socat: a device without
// modem lines, whose hang-up is the end of its input.
#include "platform/serial_line.h"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include "support/line_support.h"
#include "support/temp_home.h"

namespace varx::test {
namespace {

// Runs socat in a child process to join two pseudo-terminals, with links to them in the given
// directory as `board` and `far`. The constructor returns once both links resolve or five seconds
// have passed, so a caller must check ready() before using either path.
class PtyPair {
 public:
  explicit PtyPair(const std::string& dir) : board(dir + "/board"), far(dir + "/far") {
    pid_ = ::fork();
    if (pid_ == 0) {
      int null = ::open("/dev/null", O_RDWR);
      ::dup2(null, 1);
      ::dup2(null, 2);
      std::string a = "pty,raw,echo=0,link=" + board;
      std::string b = "pty,raw,echo=0,link=" + far;
      ::execlp("socat", "socat", a.c_str(), b.c_str(), static_cast<char*>(nullptr));
      ::_exit(127);
    }
    std::int64_t deadline = steadyMillis() + 5000;
    struct stat info {};
    while (steadyMillis() < deadline &&
           (::stat(board.c_str(), &info) != 0 || ::stat(far.c_str(), &info) != 0))
      ::usleep(10000);
  }
  ~PtyPair() { stop(); }
  bool ready() const {
    struct stat info {};
    return ::stat(board.c_str(), &info) == 0 && ::stat(far.c_str(), &info) == 0;
  }
  // Safe to call twice, as the test and then the destructor do: pid_ is -1 after the first call,
  // and also when fork failed, and kill() with -1 would signal every process it may. The wait
  // reaps socat, so its ends of the terminals are closed on return.
  void stop() {
    if (pid_ <= 0) return;
    ::kill(pid_, SIGTERM);
    ::waitpid(pid_, nullptr, 0);
    pid_ = -1;
  }

  std::string board;
  std::string far;

 private:
  pid_t pid_ = -1;
};

// Tests `done` before the deadline, so a condition already true succeeds even with `ms` at 0. The
// poll set is rebuilt every round because the line may stop offering its descriptor; with an empty
// set poll() just sleeps 10 ms.
template <typename Done>
bool within(int ms, SerialLine& line, Done done) {
  std::int64_t deadline = steadyMillis() + ms;
  while (!done()) {
    if (steadyMillis() >= deadline) return false;
    std::vector<pollfd> fds;
    line.addPollFds(fds);
    ::poll(fds.data(), fds.size(), 10);
  }
  return true;
}

TEST(SerialLine, PseudoTerminalCarriesDataAndHangsUp) {
  if (std::system("command -v socat >/dev/null 2>&1") != 0) GTEST_SKIP() << "socat is missing";
  TempHome dir;
  PtyPair pair(dir.path());
  ASSERT_TRUE(pair.ready());
  SerialLine line(pair.board);
  ASSERT_EQ(line.open(), 0) << line.error();
  EXPECT_FALSE(line.hasModemLines());
  line.setSpeed(2400);
  line.setFormat(0, 1);
  line.setDtr(true);
  // With no modem lines to read, an open line counts as having carrier until the far end hangs up.
  EXPECT_TRUE(line.carrier());
  EXPECT_FALSE(line.ring());

  // O_NOCTTY keeps this terminal from becoming the test process's controlling terminal.
  int far = ::open(pair.far.c_str(), O_RDWR | O_NOCTTY);
  ASSERT_GE(far, 0);
  ASSERT_EQ(::write(far, "hello\xff", 6), 6);
  // Kept outside the lambda, since the six bytes may arrive over several rounds.
  std::string got;
  EXPECT_TRUE(within(3000, line, [&] {
    while (line.received()) got += static_cast<char>(line.get());
    return got.size() >= 6;
  }));
  EXPECT_EQ(got, "hello\xff");

  for (char c : std::string_view("back\r\n")) line.put(static_cast<std::uint8_t>(c));
  EXPECT_TRUE(within(3000, line, [&] { return line.sent(); }));
  char buffer[16] = {};
  pollfd p{far, POLLIN, 0};
  ASSERT_EQ(::poll(&p, 1, 3000), 1);
  EXPECT_EQ(std::string(buffer, ::read(far, buffer, sizeof buffer)), "back\r\n");

  ::close(far);
  pair.stop();
  EXPECT_TRUE(within(3000, line, [&] { return !line.carrier(); }));
  std::vector<pollfd> fds;
  line.addPollFds(fds);
  EXPECT_TRUE(fds.empty());  // a hung-up pseudo-terminal is not polled
  line.close();
}

// /dev/null exists but is no terminal, so it fails with the same code, 2, as a missing path.
TEST(SerialLine, MissingDeviceOrNotATerminal) {
  SerialLine missing("/nonexistent/ttyS9");
  EXPECT_EQ(missing.open(), 2);
  EXPECT_EQ(missing.error(), "/nonexistent/ttyS9: No such file or directory");
  SerialLine plain("/dev/null");
  EXPECT_EQ(plain.open(), 2);
  EXPECT_NE(plain.error().find("/dev/null: "), std::string::npos);
  EXPECT_FALSE(plain.isOpen());
}

}  // namespace
}  // namespace varx::test
