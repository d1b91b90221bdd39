// A new caller over telnet to the real board made from the sample home:
// registers, sets up the terminal, writes a message, logs out, and comes
// back with the same initials and password.
#include <gtest/gtest.h>
#include <poll.h>
#include <signal.h>
#include <sys/socket.h>

#include <memory>
#include <string>
#include <vector>

#include "device/line_support.h"
#include "platform/files.h"
#include "store/records.h"
#include "support/process.h"
#include "support/temp_home.h"
#include "users/password_hash.h"

namespace varx::test {
namespace {

constexpr int kWaitMs = 15000;
const std::string kMore = "<[Enter], J, N, R, or S>";

// The caller's end of one call. Keys are typed only once the board shows
// what they answer, since prompts drop keys typed ahead of them.
class NewCaller {
 public:
  // Dials until the board asks for the initials: while it starts up or
  // rests between calls the line may be busy or quiet.
  bool dial(int port) {
    for (std::int64_t end = steadyMillis() + 4 * kWaitMs; steadyMillis() < end;) {
      peer_ = std::make_unique<TelnetPeer>();
      mark_ = 0;
      if (peer_->connect(port) && !selfConnected() && sees("your initials")) return true;
      ::poll(nullptr, 0, 200);
    }
    return false;
  }
  // Waits for `text` after what was read before, going on at every More
  // prompt on the way.
  bool sees(const std::string& text) {
    std::int64_t end = steadyMillis() + kWaitMs;
    while (steadyMillis() < end) {
      std::size_t at = peer_->data.find(text, mark_);
      std::size_t more = peer_->data.find(kMore, mark_);
      if (more < at) {
        mark_ = more + kMore.size();
        type("\r");
        continue;
      }
      if (at != std::string::npos) {
        mark_ = at + text.size();
        return true;
      }
      if (peer_->closedByFarSide) return false;
      peer_->readFor(50);
    }
    return false;
  }
  // Types `keys` once `prompt` has been shown.
  bool answers(const std::string& prompt, const std::string& keys) {
    if (!sees(prompt)) return false;
    type(keys);
    return true;
  }
  // Types `keys` at the room prompt, once the board has gone quiet there
  // (the known-rooms list before it holds the room names too).
  bool atLobby(const std::string& keys) {
    for (std::int64_t end = steadyMillis() + kWaitMs; steadyMillis() < end;) {
      std::size_t size = peer_->data.size();
      peer_->readFor(700);
      if (peer_->closedByFarSide) return false;
      if (peer_->data.size() != size) continue;
      std::size_t more = peer_->data.find(kMore, mark_);
      if (more != std::string::npos) {
        mark_ = more + kMore.size();
        type("\r");
        continue;
      }
      // Quiet elsewhere: the board may be busy (hashing a password).
      if (!endsWith("\nLobby> ")) continue;
      mark_ = peer_->data.size();
      type(keys);
      return true;
    }
    return false;
  }
  void type(const std::string& keys) { peer_->type(keys); }
  bool hungUp() { return peer_->waitClosed(kWaitMs); }
  const std::string& all() const { return peer_->data; }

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

  bool endsWith(const std::string& text) const {
    const std::string& d = peer_->data;
    return d.size() >= text.size() && d.compare(d.size() - text.size(), text.size(), text) == 0;
  }

  std::unique_ptr<TelnetPeer> peer_;
  std::size_t mark_ = 0;
};

TEST(Registration, ANewCallerRegistersWritesAndComesBack) {
  TempHome home(true);
  int port = freeLoopbackPort();
  home.write("ports.vrx",
             "#COM1 tcp 127.0.0.1:" + std::to_string(port) + "\n#TELNET on\n#CONNECT_SPEED 2400\n");
  VarxProcess varx({}, home.path());
  // What the board said, when something went wrong.
  struct Report {
    VarxProcess& varx;
    ~Report() {
      if (!::testing::Test::HasFailure()) return;
      varx.signal(SIGTERM);
      varx.wait(20000);
      ADD_FAILURE() << "board output:\n" << varx.output();
    }
  } report{varx};

  {
    NewCaller c;
    ASSERT_TRUE(c.dial(port)) << varx.output();
    c.type("nc;Fresh-Start\r");
    ASSERT_TRUE(c.answers("Enter as new user? (Y/N)[N]:", "Y")) << c.all();
    ASSERT_TRUE(c.answers("Is this OK? (Y/N)[Y]:", "N")) << c.all();
    ASSERT_TRUE(c.answers("Change: ", "W")) << c.all();
    ASSERT_TRUE(c.answers("Screen width [80]:", "72\r")) << c.all();
    ASSERT_TRUE(c.answers("Change: ", "Q")) << c.all();
    ASSERT_TRUE(c.answers("your 'nym:", "New Caller\r")) << c.all();
    ASSERT_TRUE(c.sees("nm: New Caller")) << c.all();
    ASSERT_TRUE(c.answers("OK? (Y/N/A)[A]:", "Y")) << c.all();
    ASSERT_TRUE(c.atLobby("E")) << c.all();
    ASSERT_TRUE(c.answers("Use an empty line to end.", "Hello from a new caller.\r\r")) << c.all();
    ASSERT_TRUE(c.answers("Entry command:", "S")) << c.all();
    ASSERT_TRUE(c.atLobby("T")) << c.all();
    ASSERT_TRUE(c.answers("(Y/N)[N]:", "Y")) << c.all();
    EXPECT_TRUE(c.sees("New Caller logged out")) << c.all();
    EXPECT_TRUE(c.hungUp());
  }
  {
    NewCaller c;
    ASSERT_TRUE(c.dial(port)) << varx.output();
    c.type("NC;fresh-start\r");
    EXPECT_TRUE(c.sees("Welcome back, New Caller!")) << c.all();
    EXPECT_TRUE(c.sees("You were just here.")) << c.all();
    // Nothing new in the Lobby: "Last Old on New" shows the caller's own
    // message of the first call.
    EXPECT_TRUE(c.sees("From New Caller")) << c.all();
    EXPECT_TRUE(c.sees("Hello from a new caller.")) << c.all();
    ASSERT_TRUE(c.atLobby("TY")) << c.all();
    EXPECT_TRUE(c.hungUp());
  }
  varx.signal(SIGTERM);
  ASSERT_EQ(varx.wait(20000), 0) << varx.output();

  // The account on disk: the password only as its hash, the settings kept.
  RecordFile file;
  ASSERT_TRUE(file.openRead(home.file("log.dat")));
  bool found = false;
  LogRecord::Bytes bytes;
  for (int slot = 0; !found && file.readAt(slot * std::int64_t{LogRecord::kSize}, bytes); ++slot) {
    LogRecord a = LogRecord::decode(bytes);
    if (a.name.str() != "New Caller") continue;
    found = true;
    EXPECT_EQ(a.initials.str(), "nc");
    EXPECT_TRUE(checkPassword(a, "FRESH-START"));
    EXPECT_EQ(a.password.str().find("Fresh"), std::string::npos);
    EXPECT_EQ(a.width, 72);
  }
  EXPECT_TRUE(found);
}

}  // namespace
}  // namespace varx::test
