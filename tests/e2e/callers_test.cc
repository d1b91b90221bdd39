// Callers of today on the real board: SSH through the real OpenSSH client
// beside telnet on one line, UTF-8 terminals, and the window size the
// client tells.
#include <gtest/gtest.h>
#include <signal.h>

#include <filesystem>
#include <string>

#include "platform/files.h"
#include "support/accounts_fixture.h"
#include "support/process.h"
#include "support/telnet_caller.h"

namespace varx::test {
namespace {

const NewAccount kBob{"Bob", "BO", "bobpw"};

const std::string kTypedUtf8 =
    "Gr\xC3\xBC\xC3\x9F"
    "e, caf\xC3\xA9";
const std::string kStoredCp437 =
    "Gr\x81\xE1"
    "e, caf\x82";

// The longest line of `text`, its line ends and the More prompt's erasing
// not counted.
std::size_t longestLine(const std::string& text) {
  std::size_t longest = 0, length = 0;
  for (char c : text) {
    if (c == '\r' || c == '\n' || c == '\b') {
      length = 0;
      continue;
    }
    longest = std::max(longest, ++length);
  }
  return longest;
}

class Callers : public ::testing::Test {
 protected:
  void SetUp() override {
    setup.run([](Board& b) { addAccount(b, kBob); });
    telnetPort = quietPort();
    sshPort = quietPort();
    setup.home().write("ports.vrx", "#COM1 tcp 127.0.0.1:" + std::to_string(telnetPort) +
                                        "\n#COM1 ssh 127.0.0.1:" + std::to_string(sshPort) +
                                        "\n#CONNECT_SPEED 9600\n" + portSettings);
  }
  void TearDown() override {
    if (!varx) return;
    varx->signal(SIGTERM);
    EXPECT_EQ(varx->wait(kWaitMs), 0) << varx->output();
  }
  std::string messageFile() {
    for (const auto& entry : std::filesystem::recursive_directory_iterator(home()))
      if (entry.path().filename() == "msg.dat")
        return setup.home().read(std::filesystem::relative(entry.path(), home()).string());
    return {};
  }
  void start(const std::vector<std::string>& args = {}) {
    varx = std::make_unique<VarxProcess>(args, home());
  }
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

// A caller whose OpenSSH sends a UTF-8 locale types in their language and
// reads it back; the board keeps CP437, which a CP437 caller reads as it
// is, and a telnet client that takes up CHARSET gets UTF-8 too.
TEST_F(Callers, AUtf8CallerTypesAndReadsInUtf8WhileTheBoardKeepsCp437) {
  setup.home().write("help/intro.hlp", " \xC9\xCD\xCD\xBB\n \xC8\xCD\xCD\xBC\n");
  start();
  {
    Caller utf8;
    callBySsh(utf8, {.term = "xterm", .lang = "C.UTF-8"});
    logIn(utf8);
    // Accents are IBM graphics: without them they are blanks, for everyone.
    utf8.type("!");
    ASSERT_TRUE(utf8.sees("IBM Graphics On")) << utf8.all();
    ASSERT_TRUE(utf8.atRoomPrompt());
    enter(utf8, kTypedUtf8);
    EXPECT_NE(messageFile().find(kStoredCp437), std::string::npos);
    utf8.type("F");
    EXPECT_TRUE(utf8.seesPaging(kTypedUtf8)) << utf8.all();
    ASSERT_TRUE(utf8.atRoomPrompt());
    utf8.type("I");
    EXPECT_TRUE(utf8.seesPaging("\xE2\x95\x94\xE2\x95\x90\xE2\x95\x90\xE2\x95\x97")) << utf8.all();
    ASSERT_TRUE(utf8.atRoomPrompt());
    logOut(utf8);
  }
  EXPECT_NE(setup.home().read("trap.log").find("SSH, UTF-8, 80x24"), std::string::npos);
  {
    Caller cp437;
    callByTelnet(cp437);
    logIn(cp437);
    cp437.type("F");
    EXPECT_TRUE(cp437.seesPaging(kStoredCp437)) << cp437.all();
    ASSERT_TRUE(cp437.atRoomPrompt());
    logOut(cp437);
  }
  Caller telnet;
  ASSERT_TRUE(telnet.dial(telnetPort));
  const std::string request = "\xff\xfa\x2a\x01;UTF-8;IBM437\xff\xf0";
  ASSERT_TRUE(telnet.peer().waitWire(request, kWaitMs)) << telnet.all();
  telnet.peer().sendRaw("\xff\xfa\x2a\x02UTF-8\xff\xf0");
  ASSERT_TRUE(telnet.sees("initials"));
  logIn(telnet);
  telnet.type("F");
  EXPECT_TRUE(telnet.seesPaging(kTypedUtf8)) << telnet.all();
}

// The bytes of a whole session of a CP437 caller (a client that agrees to
// the options but never takes up CHARSET) are the same whether the port
// offers CHARSET or not; only the clock's digits differ between the calls.
TEST_F(Callers, ACp437CallersSessionIsTheSameWithOrWithoutTheCharsetOffer) {
  auto session = [&](const std::string& charset) {
    setup.home().write("ports.vrx", "#COM1 tcp 127.0.0.1:" + std::to_string(telnetPort) +
                                        "\n#CONNECT_SPEED 9600\n#CHARSET " + charset + "\n");
    start();
    Caller c;
    callByTelnet(c);
    logIn(c);
    // "!" twice: the account ends the call as it began it.
    for (const char* keys : {"!", "K", "F", "I", "!"}) {
      c.type(keys);
      EXPECT_TRUE(c.atRoomPrompt()) << c.all();
    }
    logOut(c);
    varx->signal(SIGTERM);
    EXPECT_EQ(varx->wait(kWaitMs), 0);
    varx.reset();
    std::string bytes = c.all();
    for (char& ch : bytes)
      if (ch >= '0' && ch <= '9') ch = '#';
    return bytes;
  };
  std::string offered = session("auto");
  std::string plain = session("cp437");
  EXPECT_EQ(offered, plain);
  EXPECT_NE(offered.find("Lobby>"), std::string::npos);
}

// A telnet client that tells a window of 100 x 40 on connecting gets
// 100-column word wrap from the welcome on; one that tells 0 x 0 changes
// nothing.
TEST_F(Callers, NawsSetsTheWidthBeforeTheLogin) {
  const std::string paragraph =
      " The board keeps its talk in rooms, and every room has its own messages, its own aides "
      "and its own rules, which you come to know as you go round them one after another.\n";
  for (const char* blurb : {"help/hello.blb", "help/hello1.blb"})
    setup.home().write(blurb, paragraph);
  start();
  std::size_t widths[2] = {};
  for (int columns : {100, 0}) {
    Caller c;
    for (std::int64_t end = steadyMillis() + 2 * kWaitMs; steadyMillis() < end;) {
      ASSERT_TRUE(c.dial(telnetPort));
      char size[4] = {0, static_cast<char>(columns), 0, static_cast<char>(columns ? 40 : 0)};
      c.peer().sendRaw("\xff\xfb\x1f\xff\xfa\x1f" + std::string(size, 4) + "\xff\xf0");
      if (c.sees("initials")) break;
    }
    widths[columns == 0] = longestLine(c.all());
    c.hangUp();
  }
  EXPECT_GT(widths[0], 80u);
  EXPECT_LE(widths[0], 100u);
  EXPECT_LE(widths[1], 80u);
}

}  // namespace
}  // namespace varx::test
