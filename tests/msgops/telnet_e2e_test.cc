// Two callers over telnet to the real board: one enters a public message,
// a private one and one in colour; the other finds the mail waiting, reads
// with the More prompt, responds; the first sees that the reply was sent.
#include <gtest/gtest.h>
#include <signal.h>

#include <cstdlib>
#include <memory>
#include <string>

#include "device/line_support.h"
#include "store/record_files.h"
#include "support/process.h"
#include "support/scenario.h"
#include "users/accounts_fixture.h"

namespace varx::test {
namespace {

constexpr int kWaitMs = 15000;
const std::string kMore = "<[Enter], J, N, R, or S>";

// One caller's side of a call: what came in, and how far it has been read.
class Caller {
 public:
  // A new connection; whatever came before is forgotten.
  bool dial(int port) {
    for (std::int64_t end = steadyMillis() + kWaitMs; steadyMillis() < end;) {
      peer_ = std::make_unique<TelnetPeer>();
      mark_ = 0;
      if (peer_->connect(port) && !selfConnected()) return true;
      ::poll(nullptr, 0, 50);
    }
    return false;
  }
  // Waits for `text` after what was seen before.
  bool sees(const std::string& text, int ms = kWaitMs) {
    if (!peer_->waitFor(text, ms, mark_)) return false;
    mark_ = peer_->data.find(text, mark_) + text.size();
    return true;
  }
  // Waits for whichever of `texts` comes first; its index, or -1. With
  // `quietMs`, also -1 once nothing has come for that long.
  int seesOneOf(const std::vector<std::string>& texts, int quietMs = kWaitMs) {
    std::int64_t end = steadyMillis() + kWaitMs;
    std::int64_t quietSince = steadyMillis();
    std::size_t size = peer_->data.size();
    while (steadyMillis() < end) {
      std::size_t best = std::string::npos;
      int which = -1;
      for (std::size_t i = 0; i < texts.size(); ++i) {
        std::size_t at = peer_->data.find(texts[i], mark_);
        if (at < best) best = at, which = static_cast<int>(i);
      }
      if (which >= 0) {
        mark_ = best + texts[which].size();
        return which;
      }
      if (peer_->closedByFarSide) return -1;
      peer_->readFor(50);
      if (peer_->data.size() != size) size = peer_->data.size(), quietSince = steadyMillis();
      if (steadyMillis() - quietSince >= quietMs) return -1;
    }
    return -1;
  }
  // The board has gone quiet at the room prompt, every More prompt on the
  // way answered.
  bool atRoomPrompt() {
    while (seesOneOf({kMore}, 700) == 0) type("\r");
    mark_ = peer_->data.size();
    std::string tail = peer_->data.substr(peer_->data.size() > 24 ? peer_->data.size() - 24 : 0);
    return tail.find("Lobby>") != std::string::npos;
  }
  // Waits for `text`, going on at every More prompt on the way.
  bool seesPaging(const std::string& text) {
    for (;;) {
      int what = seesOneOf({text, kMore});
      if (what != 1) return what == 0;
      type("\r");
    }
  }
  void type(const std::string& keys) { peer_->type(keys); }
  bool hungUp() { return peer_->waitClosed(kWaitMs); }
  const std::string& all() const { return peer_->data; }
  std::string since(std::size_t from) const { return peer_->data.substr(from); }
  std::size_t mark() const { return mark_; }

 private:
  // Dialling a loopback port that nobody listens on yet can connect the
  // socket to itself.
  bool selfConnected() const {
    sockaddr_in local{}, remote{};
    socklen_t size = sizeof local;
    ::getsockname(peer_->fd(), reinterpret_cast<sockaddr*>(&local), &size);
    size = sizeof remote;
    ::getpeername(peer_->fd(), reinterpret_cast<sockaddr*>(&remote), &size);
    return local.sin_port == remote.sin_port;
  }

  std::unique_ptr<TelnetPeer> peer_ = std::make_unique<TelnetPeer>();
  std::size_t mark_ = 0;
};

// A loopback port below the range the system hands out for outgoing
// connections, so that no other test's connection takes it meanwhile.
int quietPort() {
  std::srand(static_cast<unsigned>(::getpid() ^ steadyMillis()));
  for (;;) {
    int port = 20000 + std::rand() % 12000;
    int fd = ::socket(AF_INET, SOCK_STREAM, 0);
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_port = htons(static_cast<std::uint16_t>(port));
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    bool free = ::bind(fd, reinterpret_cast<sockaddr*>(&address), sizeof address) == 0;
    ::close(fd);
    if (free) return port;
  }
}

class TelnetE2e : public ::testing::Test {
 protected:
  // Two accounts in the sample board, written before the board runs.
  void SetUp() override {
    s.run([](Board& b) {
      AccountSpec ann{"Ann", "an", "annpass"};
      AccountSpec ben{"Ben", "be", "benpass"};
      for (const AccountSpec& spec : {ann, ben}) {
        int slot = addAccount(b, spec);
        LogRecord& a = b.logScratch;
        getLog(b, a, slot);
        a.linefeeds = true;
        if (spec.name == "Ann") a.termType = "ANSI-BBS";
        if (spec.name == "Ben") a.screenLines = 6;
        putLog(b, a, slot);
      }
    });
    port = quietPort();
    s.home().write("ports.vrx", "#COM1 tcp 127.0.0.1:" + std::to_string(port) +
                                    "\n#TELNET on\n#CONNECT_SPEED 9600\n");
  }

  // Dials and logs in. A caller who is hung up before the board asks for
  // the initials (the line was being reset) dials again.
  void logIn(Caller& c, const std::string& login) {
    bool asked = false;
    for (int attempt = 0; attempt < 4 && !asked; ++attempt) {
      ASSERT_TRUE(c.dial(port));
      asked = c.sees("initials");
    }
    ASSERT_TRUE(asked) << c.all();
    c.type(login + "\r");
  }
  // Enters a message from the room prompt: `command` starts it, the text is
  // typed when the editor asks for it.
  void enterMessage(Caller& c, const std::string& command, const std::string& text) {
    c.type(command);
    ASSERT_TRUE(c.sees("Use an empty line to end.")) << c.all();
    c.type(text + "\r\r");
    ASSERT_TRUE(c.sees("Entry command:")) << c.all();
    c.type("S");
    ASSERT_TRUE(c.atRoomPrompt()) << c.all();
  }
  void logOut(Caller& c) {
    c.type("T");
    ASSERT_TRUE(c.sees("(Y/N)[N]:")) << c.all();
    c.type("Y");
    EXPECT_TRUE(c.hungUp());
  }

  Scenario s;
  int port = 0;
};

TEST_F(TelnetE2e, MessagesMailAndARepliedMessage) {
  VarxProcess varx({}, s.home().path());

  {
    Caller ann;
    logIn(ann, "an;annpass");
    ASSERT_TRUE(ann.atRoomPrompt()) << ann.all();
    enterMessage(ann, "E", "Hello everyone, this is public.");
    ann.type(".");
    ann.type("E");
    ASSERT_TRUE(ann.sees("Enter")) << ann.all();
    ann.type("E");
    ASSERT_TRUE(ann.sees("recipient")) << ann.all();
    ann.type("Ben\r");
    ASSERT_TRUE(ann.sees("Use an empty line to end.")) << ann.all();
    ann.type("Private words for Ben.\r\r");
    ASSERT_TRUE(ann.sees("Entry command:"));
    ann.type("S");
    ASSERT_TRUE(ann.atRoomPrompt()) << ann.all();
    std::size_t before = ann.mark();
    enterMessage(ann, "E",
                 "\x01"
                 "bRed words\x01"
                 "0 and plain ones.");
    EXPECT_NE(ann.since(before).find("\x1b[31m"), std::string::npos);
    logOut(ann);
  }

  {
    Caller ben;
    logIn(ben, "be;benpass");
    // The first reading of Lobby> pages with the More prompt and offers a
    // reply to the mail.
    bool mores = false, responded = false;
    for (;;) {
      int what = ben.seesOneOf({kMore, "Respond"}, 1500);
      if (what < 0) break;
      if (what == 0) {
        mores = true;
        ben.type("\r");
        continue;
      }
      responded = true;
      ASSERT_TRUE(ben.sees("(Y/N)[Y]:"));
      ben.type("Y");
      ASSERT_TRUE(ben.seesPaging("Use an empty line to end.")) << ben.all();
      ben.type("Thanks, Ann.\r\r");
      ASSERT_TRUE(ben.seesPaging("Entry command:"));
      ben.type("S");
    }
    ASSERT_TRUE(ben.atRoomPrompt()) << ben.all();
    EXPECT_TRUE(mores);
    EXPECT_TRUE(responded);
    const std::string& seen = ben.all();
    EXPECT_NE(seen.find("Hello everyone, this is public."), std::string::npos);
    EXPECT_NE(seen.find("Private words for Ben."), std::string::npos);
    EXPECT_NE(seen.find("Red words"), std::string::npos);
    EXPECT_NE(seen.find("You have private mail in:"), std::string::npos) << seen;
    logOut(ben);
  }

  {
    Caller ann;
    logIn(ann, "an;annpass");
    ASSERT_TRUE(ann.seesPaging("Respond")) << ann.all();
    ann.type("N");
    ASSERT_TRUE(ann.atRoomPrompt()) << ann.all();
    std::size_t before = ann.mark();
    ann.type(".");
    ann.type("R");
    ASSERT_TRUE(ann.sees("Read")) << ann.all();
    ann.type("V");
    ann.type("F");
    ann.type("\r");
    ASSERT_TRUE(ann.atRoomPrompt()) << ann.all();
    std::string read = ann.since(before);
    EXPECT_NE(read.find("[reply sent]"), std::string::npos) << read;
    EXPECT_NE(read.find("Thanks, Ann."), std::string::npos) << read;
    logOut(ann);
  }

  varx.signal(SIGTERM);
  EXPECT_EQ(varx.wait(kWaitMs), 0);
}

}  // namespace
}  // namespace varx::test
