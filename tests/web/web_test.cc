// Callers from a web browser on the real board: headless Chromium on the
// board's own page, and a scripted WebSocket client for what a browser
// never sends. The scripts are beside this file; Debian's python3 runs them.
#include <gtest/gtest.h>
#include <netinet/in.h>
#include <signal.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>
#include <string>
#include <utility>
#include <vector>

#include "platform/web_listener.h"
#include "support/process.h"
#include "support/telnet_caller.h"
#include "support/temp_home.h"

namespace varx::test {
namespace {

const std::string kScripts = VARX_SOURCE_DIR "/tests/web/";

// Runs a script of this folder; its exit status and all it printed.
std::pair<int, std::string> runScript(const std::string& script,
                                      const std::vector<std::string>& args) {
  std::string command = "cd " + kScripts + " && /usr/bin/python3 " + script;
  for (const std::string& arg : args) command += " '" + arg + "'";
  command += " 2>&1";
  std::string output;
  FILE* pipe = ::popen(command.c_str(), "r");
  if (pipe == nullptr) return {-1, "cannot run " + command};
  char buffer[4096];
  while (std::size_t n = std::fread(buffer, 1, sizeof buffer, pipe)) output.append(buffer, n);
  int status = ::pclose(pipe);
  return {WIFEXITED(status) ? WEXITSTATUS(status) : -1, output};
}

// Whether something accepts connections on the loopback port.
bool listening(int port) {
  int fd = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
  sockaddr_in address{};
  address.sin_family = AF_INET;
  address.sin_port = htons(static_cast<std::uint16_t>(port));
  address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
  bool ok = ::connect(fd, reinterpret_cast<sockaddr*>(&address), sizeof address) == 0;
  ::close(fd);
  return ok;
}

// A board whose COM1 takes telnet and web callers. Another test may take
// one of the ports first: then the board starts again on two others.
struct WebBoard {
  TempHome home{true};
  int telnetPort = 0;
  int webPort = 0;
  std::unique_ptr<VarxProcess> varx;

  explicit WebBoard(const std::string& more = {}) {
    for (int attempt = 0; attempt < 5; ++attempt) {
      telnetPort = quietPort();
      webPort = quietPort();
      home.write("ports.vrx", "#COM1 tcp 127.0.0.1:" + std::to_string(telnetPort) +
                                  "\n#COM1 web 127.0.0.1:" + std::to_string(webPort) + "\n" + more);
      varx = std::make_unique<VarxProcess>(std::vector<std::string>{}, home.path());
      // The listeners open together, the web one last.
      for (std::int64_t end = steadyMillis() + 20000; steadyMillis() < end; ::usleep(100 * 1000))
        if (listening(webPort)) return;
      varx->signal(SIGTERM);
      varx->wait(20000);
    }
  }
  ~WebBoard() {
    varx->signal(SIGTERM);
    int status = varx->wait(20000);
    if (::testing::Test::HasFailure() || status != 0)
      ADD_FAILURE() << "board status " << status << ", output:\n" << varx->output();
  }
};

bool dialUntilAsked(Caller& c, int port) {
  for (int attempt = 0; attempt < 4; ++attempt)
    if (c.dial(port) && c.sees("your initials")) return true;
  return false;
}

// A telnet caller registers, leaves a message drawn with CP437's double box
// characters and turns on IBM graphics; a browser then logs in as the same
// caller.
TEST(WebPage, ABrowserCallerLogsInReadsTheBoxAndLogsOut) {
  WebBoard board;
  {
    Caller c;
    ASSERT_TRUE(dialUntilAsked(c, board.telnetPort));
    c.type("wb;Web-Caller-7\r");
    ASSERT_TRUE(c.answers("Enter as new user? (Y/N)[N]:", "Y")) << c.all();
    ASSERT_TRUE(c.answers("Is this OK? (Y/N)[Y]:", "Y")) << c.all();
    ASSERT_TRUE(c.answers("your 'nym:", "Web Caller\r")) << c.all();
    ASSERT_TRUE(c.answers("OK? (Y/N/A)[A]:", "Y")) << c.all();
    ASSERT_TRUE(c.atRoomPrompt()) << c.all();
    c.type("E");
    ASSERT_TRUE(
        c.answers("Use an empty line to end.",
                  " \xC9\xCD\xCD\xCD\xCD\xBB\r \xBA Box \xBA\r \xC8\xCD\xCD\xCD\xCD\xBC\r\r"))
        << c.all();
    ASSERT_TRUE(c.answers("Entry command:", "S")) << c.all();
    ASSERT_TRUE(c.atRoomPrompt()) << c.all();
    // The caller's terminal draws the PC's characters from now on.
    c.type("!");
    ASSERT_TRUE(c.sees("IBM Graphics On")) << c.all();
    ASSERT_TRUE(c.atRoomPrompt()) << c.all();
    c.type("TY");
    ASSERT_TRUE(c.hungUp());
  }

  std::string artifacts = VARX_ARTIFACT_DIR;
  ::mkdir(artifacts.c_str(), 0755);
  std::string shot = artifacts + "/web-page-call.png";
  auto [status, output] =
      runScript("browser_call.py", {std::to_string(board.webPort), "wb", "Web-Caller-7", shot});
  EXPECT_EQ(status, 0) << output;
  EXPECT_NE(output.find("ok: the screenshot is not blank"), std::string::npos) << output;

  // The tab closed on line was a carrier loss, logged like a telnet one.
  std::string trap = board.home.read("trap.log");
  EXPECT_NE(trap.find("Carrier-Loss"), std::string::npos) << trap;
}

TEST(WebPage, WhatNoBrowserSendsIsTurnedAway) {
  WebBoard board("#WEB_ORIGIN https://friend.example\n");
  auto [status, output] = runScript("edge_cases.py", {std::to_string(board.webPort)});
  EXPECT_EQ(status, 0) << output;
}

TEST(WebOrigin, ThePagesOwnHostOrANamedOneMayCall) {
  struct Case {
    const char* origin;
    const char* host;
    bool allowed;
  };
  const std::vector<std::string> named = {"https://friend.example", "http://other.example:81/"};
  const Case cases[] = {
      {"http://127.0.0.1:8023", "127.0.0.1:8023", true},
      {"https://BBS.Example", "bbs.example", true},
      {"http://127.0.0.1:8023/", "127.0.0.1:8023", true},
      {"https://friend.example", "127.0.0.1:8023", true},
      {"http://other.example:81", "127.0.0.1:8023", true},
      {"http://evil.example", "127.0.0.1:8023", false},
      {"http://127.0.0.1:8024", "127.0.0.1:8023", false},
      {"http://127.0.0.1:8023.evil.example", "127.0.0.1:8023", false},
      {"ftp://127.0.0.1:8023", "127.0.0.1:8023", false},
      {"null", "127.0.0.1:8023", false},
      {"", "127.0.0.1:8023", false},
      {"https://friend.example.evil", "127.0.0.1:8023", false},
  };
  for (const Case& c : cases)
    EXPECT_EQ(webOriginAllowed(c.origin, c.host, named), c.allowed)
        << c.origin << " from " << c.host;
}

}  // namespace
}  // namespace varx::test
