// The real board over telnet: a caller logs in, moves about, lists rooms,
// logs out and comes back to the welcome-back summary.
#include <gtest/gtest.h>

#include <csignal>
#include <memory>
#include <string>

#include "rooms/navigation.h"
#include "support/accounts_fixture.h"
#include "support/line_support.h"
#include "support/process.h"

namespace varx::test {
namespace {

constexpr int kWaitMs = 15000;

void makePublicRoom(Board& b, int slot, const char* name) {
  b.place.roomBuf = RoomRecord{};
  b.place.roomBuf.name = name;
  b.place.roomBuf.flags.inUse = b.place.roomBuf.flags.publicRoom = true;
  putRoom(b, slot);
  noteRoom(b, slot);
  b.store.hallTable[kRootHallSlot].rooms[slot].inHall = true;
  putHall(b);
  getRoom(b, kLobbySlot);
}

// One call: the caller connects to the board's modem and is asked to log in.
// While the board starts up and resets its modem, or has not yet seen the
// last caller go, the line is busy; the caller then calls again a little
// later.
class Call {
 public:
  explicit Call(int port) {
    // A caller told the line is busy is hung up at once; one who waits in
    // the queue is never given up, so that no dead call is queued.
    for (int tries = 0; tries < 60 && !asked_; ++tries) {
      if (tries > 0) ::usleep(500 * 1000);
      peer_ = std::make_unique<TelnetPeer>();
      if (!peer_->connect(port)) continue;  // not listening yet
      asked_ = peer_->waitFor("your initials", 4 * kWaitMs);
      if (!asked_ && !peer_->closedByFarSide) break;
    }
    from_ = peer_->data.size();
  }
  bool asked() const { return asked_; }
  // Types `keys` and waits for `reply` in what comes after them.
  bool say(const std::string& keys, const std::string& reply) {
    from_ = peer_->data.size();
    peer_->type(keys);
    return waitFor(reply);
  }
  bool waitFor(const std::string& text) {
    if (!peer_->waitFor(text, kWaitMs, from_)) return false;
    from_ = peer_->data.find(text, from_) + text.size();
    return true;
  }
  // After a login the rooms list shows the Lobby's label first, then the
  // prompt does.
  bool waitForLobbyPrompt() { return waitFor("\r\nLobby> ") && waitFor("\r\nLobby> "); }
  bool hungUp() { return peer_->waitClosed(kWaitMs); }
  std::string seen() const { return peer_->data; }

 private:
  std::unique_ptr<TelnetPeer> peer_;
  bool asked_ = false;
  std::size_t from_ = 0;
};

TEST(TelnetCaller, MovesListsLogsOutAndIsWelcomedBack) {
  Scenario setup;
  setup.run([](Board& b) {
    addAccount(b, {"Alice", "AB", "secret"});
    addAccount(b, {"Bob", "CD", "hunter2"});
    makePublicRoom(b, 5, "Chat");
    makePublicRoom(b, 6, "Games");
  });
  int port = quietPort();
  setup.home().write("ports.vrx", "#COM1 tcp 127.0.0.1:" + std::to_string(port) +
                                      "\n#TELNET on\n#CONNECT_SPEED 2400\n");
  auto starts = [&setup] {
    std::string log = setup.home().read("trap.log");
    int n = 0;
    for (std::size_t at = 0; (at = log.find("Varnox Started", at)) != std::string::npos; ++at) ++n;
    return n;
  };
  int before = starts();
  VarxProcess varx({}, setup.home().path());
  // A call during start-up is lost to the modem resets (the board drops
  // what the modem says before its first prompt): call once it is up.
  for (int i = 0; i < 200 && starts() == before; ++i) ::usleep(50000);
  ::sleep(4);

  {
    Call alice(port);
    ASSERT_TRUE(alice.asked()) << alice.seen();
    ASSERT_TRUE(alice.say("ab;SECRET\r", "Welcome back, Alice!")) << alice.seen();
    ASSERT_TRUE(alice.waitForLobbyPrompt()) << alice.seen();
    // G has nothing new to go to: the Lobby again.
    EXPECT_TRUE(alice.say("G", "Goto Lobby ")) << alice.seen();
    EXPECT_TRUE(alice.say("+", "Entering Next Room: Mail")) << alice.seen();
    EXPECT_TRUE(alice.say("+", "Entering Next Room: Chat")) << alice.seen();
    EXPECT_TRUE(alice.say("-", "Entering Previous Room: Mail")) << alice.seen();
    EXPECT_TRUE(alice.say("J", "Jump back to Chat")) << alice.seen();
    EXPECT_TRUE(alice.say(".G", ": ")) << alice.seen();
    EXPECT_TRUE(alice.say("gam\r", "\r\nGames> ")) << alice.seen();
    EXPECT_TRUE(alice.say("K", "No unseen msgs in:")) << alice.seen();
    EXPECT_TRUE(alice.waitFor("Games>")) << alice.seen();
    EXPECT_TRUE(alice.say(".KN", "Rooms with unread messages:")) << alice.seen();
    EXPECT_TRUE(alice.say("T", "Confirm?")) << alice.seen();
    EXPECT_TRUE(alice.say("Y", "Alice logged out")) << alice.seen();
    EXPECT_TRUE(alice.hungUp());
  }
  {
    Call bob(port);
    ASSERT_TRUE(bob.asked()) << bob.seen();
    ASSERT_TRUE(bob.say("cd;hunter2\r", "Welcome back, Bob!")) << bob.seen();
    ASSERT_TRUE(bob.waitForLobbyPrompt()) << bob.seen();
    EXPECT_TRUE(bob.say("TY", "Bob logged out")) << bob.seen();
    EXPECT_TRUE(bob.hungUp());
  }
  {
    Call alice(port);
    ASSERT_TRUE(alice.asked()) << alice.seen();
    ASSERT_TRUE(alice.say("ab;secret\r", "Welcome back, Alice!")) << alice.seen();
    EXPECT_TRUE(alice.waitFor("You last called on: ")) << alice.seen();
    EXPECT_TRUE(alice.waitFor("You are caller 3")) << alice.seen();
    EXPECT_TRUE(alice.waitFor("1 person has made 1 call and left")) << alice.seen();
    EXPECT_TRUE(alice.waitFor("0 new Messages since you were last here.")) << alice.seen();
    // Logging out left her in the Lobby.
    EXPECT_TRUE(alice.waitForLobbyPrompt()) << alice.seen();
  }
  varx.signal(SIGTERM);
  EXPECT_EQ(varx.wait(20000), 0);
}

}  // namespace
}  // namespace varx::test
