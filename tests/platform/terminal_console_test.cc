// The terminal backend on a real pseudo-terminal: a child process runs the
// console with the terminal as its standard input and output, and the test
// plays the keyboard and reads back what a terminal would show.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <poll.h>
#include <signal.h>
#include <sys/wait.h>
#include <termios.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <functional>
#include <string>
#include <thread>

#include "platform/console.h"
#include "support/temp_home.h"
#include "support/tmux.h"
#include "vterm_oracle.h"

namespace varx {
namespace {

using Ms = std::chrono::milliseconds;

bool readyWithin(int fd, int ms) {
  pollfd p{fd, POLLIN, 0};
  return ::poll(&p, 1, ms) > 0;
}

// A child process on its own pseudo-terminal. The child reports to the test
// through `report` and waits for it on `go`.
class PtyChild {
 public:
  struct Pipes {
    int report;
    int go;
  };

  explicit PtyChild(const std::function<int(Pipes)>& body) {
    master_ = ::posix_openpt(O_RDWR | O_NOCTTY);
    ::grantpt(master_);
    ::unlockpt(master_);
    slave_ = ::open(::ptsname(master_), O_RDWR | O_NOCTTY);
    ::tcgetattr(slave_, &initialModes_);
    int report[2], go[2];
    if (::pipe(report) != 0 || ::pipe(go) != 0) std::abort();
    pid_ = ::fork();
    if (pid_ == 0) {
      ::dup2(slave_, STDIN_FILENO);
      ::dup2(slave_, STDOUT_FILENO);
      ::close(master_);
      ::close(report[0]);
      ::close(go[1]);
      ::_exit(body({report[1], go[0]}));
    }
    ::close(report[1]);
    ::close(go[0]);
    report_ = report[0];
    go_ = go[1];
  }

  ~PtyChild() {
    if (status_ < 0) {
      ::kill(pid_, SIGKILL);
      ::waitpid(pid_, nullptr, 0);
    }
    for (int fd : {master_, slave_, report_, go_})
      if (fd >= 0) ::close(fd);
  }

  void type(std::string_view bytes) {
    if (::write(master_, bytes.data(), bytes.size()) != static_cast<ssize_t>(bytes.size()))
      ADD_FAILURE() << "keyboard write failed";
  }
  void go() {
    if (::write(go_, "g", 1) != 1) ADD_FAILURE() << "go failed";
  }
  // The next `count` report bytes, or fewer when they do not come within `ms`.
  std::string reports(std::size_t count, int ms) {
    std::string out;
    auto deadline = std::chrono::steady_clock::now() + Ms(ms);
    while (out.size() < count) {
      int left = static_cast<int>(
          std::chrono::duration_cast<Ms>(deadline - std::chrono::steady_clock::now()).count());
      if (left <= 0 || !readyWithin(report_, left)) break;
      char c;
      if (::read(report_, &c, 1) != 1) break;
      out += c;
    }
    drainScreen(50);
    return out;
  }
  // Exit status, 128 + signal, or -1 when the child still runs after `ms`.
  int wait(int ms) {
    auto deadline = std::chrono::steady_clock::now() + Ms(ms);
    while (status_ < 0 && std::chrono::steady_clock::now() < deadline) {
      drainScreen(10);
      int raw;
      if (::waitpid(pid_, &raw, WNOHANG) == pid_)
        status_ = WIFEXITED(raw) ? WEXITSTATUS(raw) : 128 + WTERMSIG(raw);
    }
    drainScreen(50);
    return status_;
  }
  void signal(int sig) { ::kill(pid_, sig); }
  void hangUp() {
    ::close(slave_);
    ::close(master_);
    slave_ = master_ = -1;
  }

  // Everything the child wrote to the terminal so far.
  const std::string& output() const { return output_; }
  const test::VtermOracle& terminal() const { return terminal_; }
  // The terminal's modes now, and whether they are those it had at the start.
  termios modes() const {
    termios now{};
    ::tcgetattr(slave_, &now);
    return now;
  }
  bool modesRestored() const {
    termios now = modes();
    return now.c_iflag == initialModes_.c_iflag && now.c_oflag == initialModes_.c_oflag &&
           now.c_lflag == initialModes_.c_lflag && now.c_cflag == initialModes_.c_cflag;
  }

 private:
  // Reads the terminal until it has been quiet for `quietMs`.
  void drainScreen(int quietMs) {
    if (master_ < 0) return;
    char buffer[4096];
    while (readyWithin(master_, quietMs)) {
      ssize_t n = ::read(master_, buffer, sizeof buffer);
      if (n <= 0) return;
      output_.append(buffer, n);
      terminal_.feed(std::string_view(buffer, n));
    }
  }

  int master_ = -1, slave_ = -1, report_ = -1, go_ = -1;
  pid_t pid_ = -1;
  int status_ = -1;
  termios initialModes_{};
  std::string output_;
  test::VtermOracle terminal_;
};

void report(PtyChild::Pipes pipes, std::string_view bytes) {
  if (::write(pipes.report, bytes.data(), bytes.size()) < 0) ::_exit(99);
}
void awaitGo(PtyChild::Pipes pipes) {
  char c;
  if (!readyWithin(pipes.go, 5000) || ::read(pipes.go, &c, 1) != 1) ::_exit(98);
}

void put(Screen& screen, int row, std::string_view text, std::uint8_t attr = 0x1F) {
  for (std::size_t i = 0; i < text.size(); ++i)
    screen.at(row, static_cast<int>(i)) = Cell{static_cast<std::uint8_t>(text[i]), attr};
}

TEST(TerminalConsole, NeedsATerminalOnBothSides) {
  PtyChild child([](PtyChild::Pipes) {
    int devNull = ::open("/dev/null", O_RDWR);
    int terminal = ::dup(STDIN_FILENO);
    ::dup2(devNull, STDIN_FILENO);
    if (makeTerminalConsole() != nullptr) return 1;
    ::dup2(terminal, STDIN_FILENO);
    ::dup2(devNull, STDOUT_FILENO);
    if (makeTerminalConsole() != nullptr) return 2;
    return 0;
  });
  EXPECT_EQ(child.wait(5000), 0);
  EXPECT_TRUE(child.modesRestored());
}

TEST(TerminalConsole, FatalExitLeavesTheLastScreenOnTheTerminal) {
  PtyChild child([](PtyChild::Pipes) {
    std::unique_ptr<Console> console = makeTerminalConsole();
    if (!console) return 10;
    Screen& screen = console->screen();
    screen.clear(7);
    put(screen, 0, "Fatal System Crash");
    put(screen, 5, " \x01 boom");
    put(screen, 24, "status \xb3 line", 0x70);
    console->refresh();
    std::exit(3);  // no destructors, as after a fatal error
  });
  ASSERT_EQ(child.wait(5000), 3);
  const std::string& out = child.output();
  std::size_t entered = out.find("\x1b[?1049h");
  ASSERT_NE(entered, std::string::npos);
  EXPECT_NE(out.find("\x1b[?7l"), std::string::npos);
  std::size_t left = out.find("\x1b[?1049l");
  ASSERT_NE(left, std::string::npos);
  EXPECT_LT(entered, out.find("Fatal System Crash"));
  EXPECT_LT(out.find("Fatal System Crash"), left);

  // Back on the normal screen, the last screen's rows, blank runs as one.
  const test::VtermOracle& terminal = child.terminal();
  EXPECT_FALSE(terminal.altScreen());
  EXPECT_TRUE(terminal.cursorVisible());
  EXPECT_EQ(terminal.rowText(0), "Fatal System Crash");
  EXPECT_EQ(terminal.rowText(1), "");
  EXPECT_EQ(terminal.rowText(2), " \u263a boom");
  EXPECT_EQ(terminal.rowText(3), "");
  EXPECT_EQ(terminal.rowText(4), "status \u2502 line");
  EXPECT_EQ(terminal.rowText(5), "");
  EXPECT_TRUE(child.modesRestored());
}

TEST(TerminalConsole, KeysComeDecodedAndALoneEscapeComesAlone) {
  PtyChild child([](PtyChild::Pipes pipes) {
    std::unique_ptr<Console> console = makeTerminalConsole();
    if (!console) return 10;
    report(pipes, "r");
    // The board's own way of waiting: poll, then take every key there is.
    for (int rounds = 0; rounds < 200; ++rounds) {
      pollfd p{console->pollFd(), POLLIN, 0};
      ::poll(&p, 1, 5000);
      while (console->keyWaiting()) {
        PcKey key = console->readKey();
        char bytes[2] = {static_cast<char>(key.ascii), static_cast<char>(key.scan)};
        report(pipes, std::string_view(bytes, 2));
        if (key.scan == scan::altLetter('X')) return 0;
      }
    }
    return 11;
  });
  ASSERT_EQ(child.reports(1, 5000), "r");
  child.type("\x1bOPa\x03");  // Ctrl-C, the interrupt key, is Ctrl-Break: Enter
  EXPECT_EQ(child.reports(6, 2000), std::string("\0\x3b"
                                                "a\0\r\0",
                                                6));
  // Nothing follows the Esc: the console must hand it over after its short
  // time-out by itself, not when the next key happens to come.
  child.type("\x1b");
  EXPECT_EQ(child.reports(2, 1000), std::string("\x1b\0", 2));
  child.type("\x1b[17;2~\xc3\xa9\x1bx");
  EXPECT_EQ(child.reports(6, 2000), std::string("\0\x59\x82\0\0\x2d", 6));
  EXPECT_EQ(child.wait(5000), 0);
  EXPECT_TRUE(child.modesRestored());
}

TEST(TerminalConsole, SuspendGivesTheTerminalBackAndResumeRedraws) {
  PtyChild child([](PtyChild::Pipes pipes) {
    std::unique_ptr<Console> console = makeTerminalConsole();
    if (!console) return 10;
    console->screen().clear(7);
    put(console->screen(), 3, "Lobby>");
    console->refresh();
    console->suspend();
    report(pipes, "s");
    awaitGo(pipes);
    console->resume();
    report(pipes, "r");
    awaitGo(pipes);
    return 0;
  });
  ASSERT_EQ(child.reports(1, 5000), "s");
  EXPECT_TRUE(child.modesRestored());
  EXPECT_FALSE(child.terminal().altScreen());
  std::size_t before = child.output().size();

  child.go();
  ASSERT_EQ(child.reports(1, 5000), "r");
  EXPECT_FALSE(child.modesRestored());
  EXPECT_FALSE(child.modes().c_lflag & ICANON);
  EXPECT_TRUE(child.terminal().altScreen());
  EXPECT_NE(child.output().find("Lobby>", before), std::string::npos);  // drawn anew
  EXPECT_EQ(child.terminal().rowText(3), "Lobby>");

  child.go();
  EXPECT_EQ(child.wait(5000), 0);
  EXPECT_TRUE(child.modesRestored());
}

TEST(TerminalConsole, InterruptSignalGivesTheTerminalBack) {
  PtyChild child([](PtyChild::Pipes pipes) {
    std::unique_ptr<Console> console = makeTerminalConsole();
    if (!console) return 10;
    console->refresh();
    report(pipes, "r");
    for (;;) ::pause();
  });
  ASSERT_EQ(child.reports(1, 5000), "r");
  EXPECT_FALSE(child.modesRestored());
  child.signal(SIGINT);
  EXPECT_EQ(child.wait(5000), 128 + SIGINT);
  EXPECT_TRUE(child.modesRestored());
  EXPECT_FALSE(child.terminal().altScreen());
  EXPECT_TRUE(child.terminal().cursorVisible());
}

TEST(TerminalConsole, HangUpStopsPollingTheTerminal) {
  PtyChild child([](PtyChild::Pipes pipes) {
    std::unique_ptr<Console> console = makeTerminalConsole();
    if (!console) return 10;
    report(pipes, "r");
    // Without a hang-up check this would spin on an always-ready descriptor.
    for (int rounds = 0; rounds < 50; ++rounds) {
      if (console->pollFd() < 0) return 0;
      pollfd p{console->pollFd(), POLLIN, 0};
      ::poll(&p, 1, 5000);
      console->keyWaiting();
      console->refresh();
    }
    return 11;
  });
  ASSERT_EQ(child.reports(1, 5000), "r");
  child.hangUp();
  EXPECT_EQ(child.wait(5000), 0);
}

// The real board in a real terminal emulator.
TEST(TerminalConsole, BoardRunsInTmuxAndAltXEndsIt) {
  if (!test::Tmux::installed()) GTEST_SKIP() << "tmux is not installed";
  test::TempHome home(true);
  test::Tmux tmux(home.file("tmux.socket"));
  ASSERT_TRUE(tmux.start(home.path(), VARX_BINARY));

  EXPECT_TRUE(tmux.waitFor({"Varnox v1.12"})) << tmux.screen();

  tmux.send("M-x");
  // The board ends; the shell's sleep keeps the pane, back on its normal screen.
  EXPECT_TRUE(tmux.waitForCommand("sleep")) << tmux.screen();
  EXPECT_EQ(tmux.show("#{alternate_on}"), "0\n");
}

}  // namespace
}  // namespace varx
