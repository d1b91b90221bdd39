// Callers of today on the real board: SSH through the real OpenSSH client
// beside telnet on one line, UTF-8 terminals, and the window size the
// client tells.
#include <gtest/gtest.h>
#include <signal.h>

#include <string>

#include "platform/files.h"
#include "support/process.h"
#include "support/telnet_caller.h"
#include "users/accounts_fixture.h"

namespace varx::test {
namespace {

const AccountSpec kBob{"Bob", "BO", "bobpw"};

class Callers : public ::testing::Test {
 protected:
  void SetUp() override {
    setup.run([](Board& b) { addAccount(b, kBob); });
    telnetPort = quietPort();
    // Two draws in one millisecond give the same port.
    while (sshPort == 0 || sshPort == telnetPort) sshPort = quietPort() + 1;
    setup.home().write("ports.vrx", "#COM1 tcp 127.0.0.1:" + std::to_string(telnetPort) +
                                        "\n#COM1 ssh 127.0.0.1:" + std::to_string(sshPort) +
                                        "\n#CONNECT_SPEED 9600\n" + portSettings);
  }
  void TearDown() override {
    if (!varx) return;
    varx->signal(SIGTERM);
    EXPECT_EQ(varx->wait(kWaitMs), 0) << varx->output();
  }
  void start() { varx = std::make_unique<VarxProcess>(std::vector<std::string>{}, home()); }
  const std::string& home() { return setup.home().path(); }

  // Calls until the board asks for the initials (it may still be starting).
  void callBySsh(Caller& c, SshOptions options = {}) {
    for (std::int64_t end = steadyMillis() + 2 * kWaitMs; steadyMillis() < end;) {
      ASSERT_TRUE(c.dialSsh(sshPort, options));
      if (c.sees("initials")) return;
      ::poll(nullptr, 0, 300);
    }
    FAIL() << c.all();
  }
  void callByTelnet(Caller& c) {
    for (std::int64_t end = steadyMillis() + 2 * kWaitMs; steadyMillis() < end;) {
      ASSERT_TRUE(c.dial(telnetPort));
      if (c.sees("initials")) return;
      ::poll(nullptr, 0, 300);
    }
    FAIL() << c.all();
  }
  void logIn(Caller& c) {
    c.type("bo;bobpw\r");
    ASSERT_TRUE(c.atRoomPrompt()) << c.all();
  }
  void enter(Caller& c, const std::string& text) {
    c.type("E");
    ASSERT_TRUE(c.sees("empty line to end")) << c.all();
    c.type(text + "\r\r");
    ASSERT_TRUE(c.sees("Entry command:")) << c.all();
    c.type("S");
    ASSERT_TRUE(c.atRoomPrompt()) << c.all();
  }
  void logOut(Caller& c) {
    c.type("T");
    ASSERT_TRUE(c.sees("Confirm")) << c.all();
    c.type("y");
    ASSERT_TRUE(c.sees("Thank you for calling")) << c.all();
    EXPECT_TRUE(c.hungUp());
  }

  Scenario setup;
  std::string portSettings;
  int telnetPort = 0;
  int sshPort = 0;
  std::unique_ptr<VarxProcess> varx;
};

TEST_F(Callers, AnSshCallerLogsInReadsEntersAndLogsOut) {
  start();
  Caller c;
  callBySsh(c);
  logIn(c);
  enter(c, "Hello over SSH");
  std::size_t mark = c.mark();
  c.type("F");
  ASSERT_TRUE(c.seesPaging("Hello over SSH")) << c.since(mark);
  ASSERT_TRUE(c.atRoomPrompt()) << c.all();
  logOut(c);
  EXPECT_NE(setup.home().read("trap.log").find("Carrier-Detect (9600) SSH, CP437, 80x24"),
            std::string::npos)
      << setup.home().read("trap.log");
}

TEST_F(Callers, OneCallAtATimeAcrossTelnetAndSsh) {
  start();
  {
    Caller ssh;
    callBySsh(ssh);
    TelnetPeer busy;
    ASSERT_TRUE(busy.connect(telnetPort));
    EXPECT_TRUE(busy.waitClosed(kWaitMs));
    EXPECT_NE(busy.data.find("The line is busy."), std::string::npos) << busy.data;
    ssh.hangUp();
  }
  Caller telnet;
  callByTelnet(telnet);
  Caller busy;
  ASSERT_TRUE(busy.dialSsh(sshPort));
  EXPECT_TRUE(busy.sees("The line is busy. Please call again later.")) << busy.all();
  EXPECT_TRUE(busy.hungUp());
  // The telnet caller was not disturbed.
  logIn(telnet);
}

}  // namespace
}  // namespace varx::test
