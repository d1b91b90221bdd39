// A board run without a terminal, as a service, and the sysop's terminal
// attached to its console through varx-console in a real terminal (tmux).
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <cstring>
#include <functional>
#include <string>
#include <thread>

#include "platform/attachable_console.h"
#include "support/process.h"
#include "support/telnet_caller.h"
#include "support/temp_home.h"
#include "support/tmux.h"

namespace varx::test {
namespace {

using namespace std::chrono_literals;

// A window attached to the board's console through varx-console; its exit
// status is shown when the program ends.
bool attach(Tmux& terminals, const std::string& home) {
  return terminals.open(std::string(VARX_CONSOLE_BINARY) + " '" + home +
                        "'; echo status=\\$?; sleep 60");
}

bool waitFor(const std::function<bool()>& condition) {
  for (int tries = 0; tries < 400; ++tries) {
    if (condition()) return true;
    std::this_thread::sleep_for(50ms);
  }
  return false;
}

// Whether a process of another user (nobody) may connect to the socket.
bool anotherUserConnects(const std::string& path) {
  pid_t child = ::fork();
  if (child == 0) {
    if (::setgid(65534) != 0 || ::setuid(65534) != 0) ::_exit(2);
    sockaddr_un address{};
    address.sun_family = AF_UNIX;
    std::strncpy(address.sun_path, path.c_str(), sizeof address.sun_path - 1);
    int fd = ::socket(AF_UNIX, SOCK_STREAM, 0);
    ::_exit(::connect(fd, reinterpret_cast<sockaddr*>(&address), sizeof address) == 0 ? 0 : 1);
  }
  int status = 0;
  ::waitpid(child, &status, 0);
  return WIFEXITED(status) && WEXITSTATUS(status) == 0;
}

TEST(ConsoleAttach, ASysopTerminalAttachesUsesTheConsoleAndDetachesWhileTheBoardServes) {
  if (!Tmux::installed()) GTEST_SKIP() << "tmux is not installed";
  TempHome home(true);
  int port = quietPort();
  home.write("ports.vrx", "#COM1 tcp 127.0.0.1:" + std::to_string(port) + "\n");
  VarxProcess varx({}, home.path());
  std::string socket = home.file(kConsoleSocketName);
  ASSERT_TRUE(waitFor([&] { return home.exists(kConsoleSocketName); })) << "no console socket";

  struct stat made {};
  ASSERT_EQ(::lstat(socket.c_str(), &made), 0);
  EXPECT_TRUE(S_ISSOCK(made.st_mode));
  EXPECT_EQ(made.st_mode & 0777, 0600u);
  EXPECT_EQ(made.st_uid, ::geteuid());
  if (::geteuid() == 0) {
    EXPECT_FALSE(anotherUserConnects(socket));
  }

  Tmux terminals(home.file("tmux.socket"));
  ASSERT_TRUE(attach(terminals, home.path()));
  ASSERT_TRUE(terminals.shows(0, "baud")) << terminals.screen(0);  // the status line
  ASSERT_TRUE(terminals.shows(0, "Lobby>")) << terminals.screen(0);

  // One terminal at a time.
  ASSERT_TRUE(attach(terminals, home.path()));
  EXPECT_TRUE(terminals.shows(1, "attached to another terminal")) << terminals.screen(1);
  EXPECT_TRUE(terminals.shows(1, "status=1")) << terminals.screen(1);

  // A caller's session is mirrored on the attached console.
  // A caller who meets the line still resting from the start dials again.
  Caller caller;
  bool asked = false;
  for (int attempt = 0; attempt < 4 && !asked; ++attempt) {
    ASSERT_TRUE(caller.dial(port));
    asked = caller.sees("initials");
  }
  ASSERT_TRUE(asked) << caller.all();
  EXPECT_TRUE(terminals.shows(0, "Welcome to Varx")) << terminals.screen(0);
  EXPECT_TRUE(terminals.shows(0, "Please enter your initials:")) << terminals.screen(0);
  EXPECT_TRUE(terminals.shows(0, "│CD│")) << terminals.screen(0);  // carrier on the status line

  // Detaching leaves the board serving the caller.
  terminals.send("C-]", 0);
  EXPECT_TRUE(terminals.shows(0, "status=0")) << terminals.screen(0);
  caller.type("zz;nosuchpw\r");
  EXPECT_TRUE(caller.sees("new user")) << caller.all();
  caller.hangUp();

  // A later terminal gets the console again, and its keys are the
  // console's: F5 takes the board for a local session, L logs in.
  ASSERT_TRUE(attach(terminals, home.path()));
  ASSERT_TRUE(terminals.shows(2, "baud")) << terminals.screen(2);
  terminals.send("F5", 2);
  ASSERT_TRUE(terminals.shows(2, "Console")) << terminals.screen(2);
  terminals.send("L", 2);
  EXPECT_TRUE(terminals.shows(2, "Please enter your initials:")) << terminals.screen(2);

  varx.signal(SIGTERM);
  EXPECT_EQ(varx.wait(20000), 0);
  EXPECT_NE(varx.output().find("varx: board stopped with exit status 0"), std::string::npos)
      << varx.output();
  EXPECT_FALSE(home.exists(kConsoleSocketName));
}

}  // namespace
}  // namespace varx::test
