// The TCP modem on its own: the board's side driven through the Line calls,
// callers as real loopback connections. The modem's clock is a fake one, so
// ring cadence and guard times are stepped rather than waited for.
#include "platform/tcp_modem.h"

#include <gtest/gtest.h>
#include <netinet/in.h>
#include <sys/socket.h>

#include "device/modem_rig.h"
#include "platform/clock.h"
#include "platform/tcp_listener.h"
#include "support/line_support.h"

namespace varx::test {
namespace {

TEST(TcpModem, CommandsAnswerWithNumericAndVerbalResults) {
  ModemRig rig;
  struct Case {
    const char* typed;
    const char* answer;
  };
  // One session, in order: each line starts from what the lines before it
  // set up.
  const Case cases[] = {
      {"AT\r", "0\r"},
      {"noise AT\r", "0\r"},
      {"at e0 q0 v0 x4 m0 l0\r", "0\r"},
      {"ATS0=3\r", "0\r"},
      {"ATS0?\r", "003\r\n0\r"},
      {"A/", "003\r\n0\r"},
      {"ATI0\r", "varx TCP modem\r\n0\r"},
      {"ATK\r", "4\r"},
      {"ATE2\r", "4\r"},
      {"ATS99=1\r", "4\r"},
      {"ATQ\x08V1\r", "\r\nOK\r\n"},
      {"ATA\r", "\r\nNO CARRIER\r\n"},
      {"ATE1\r", "\r\nOK\r\n"},
      {"AT&C1&D2&K3\\N3\r", "AT&C1&D2&K3\\N3\r\r\nOK\r\n"},
      {"ATQ1\r", "ATQ1\r"},
      {"ATQ0\r", "ATQ0\r\r\nOK\r\n"},
      {"ATZ\r", "ATZ\r0\r"},
      {"AT&F\r", "\r\nOK\r\n"},
      {"ATE0V0\r", "ATE0V0\r0\r"},
      {"ATD5551234\r", "3\r"},
  };
  for (const Case& c : cases) {
    rig.command(c.typed);
    EXPECT_EQ(rig.board(c.answer), c.answer) << "after " << c.typed;
  }
  EXPECT_FALSE(rig.modem.carrier());
}

TEST(TcpModem, RingsAndAnswersBySZeroOrAta) {
  ModemRig rig;
  rig.command("ATS0=2V1\r");
  rig.board("OK");
  TelnetPeer caller;
  ASSERT_TRUE(caller.connect(rig.modem.boundPort()));
  EXPECT_EQ(rig.board("RING"), "\r\nRING\r\n");
  EXPECT_TRUE(rig.modem.ring());
  EXPECT_FALSE(rig.modem.carrier());
  rig.clock.advance(2500);
  EXPECT_FALSE(rig.modem.ring());  // the ring indicator follows the cadence
  rig.clock.advance(3500);
  EXPECT_EQ(rig.board("CONNECT 9600"), "\r\nRING\r\n\r\nCONNECT 9600\r\n");
  EXPECT_TRUE(rig.modem.carrier());
  // The connection is watched for silent drops.
  int on = 0;
  socklen_t size = sizeof on;
  ASSERT_EQ(rig.modem.descriptors().size(), 1u);
  ::getsockopt(rig.modem.descriptors()[0], SOL_SOCKET, SO_KEEPALIVE, &on, &size);
  EXPECT_EQ(on, 1);

  ModemRig manual;
  manual.command("ATS0=0\r");
  manual.board("0\r");
  TelnetPeer second;
  ASSERT_TRUE(second.connect(manual.modem.boundPort()));
  EXPECT_EQ(manual.board("2\r"), "2\r");
  manual.clock.advance(6000);
  EXPECT_EQ(manual.board("2\r"), "2\r");
  manual.command("ATA\r");
  EXPECT_EQ(manual.board("13\r"), "13\r");
  EXPECT_TRUE(manual.modem.carrier());
}

TEST(TcpModem, ConnectCodeFollowsTheConfiguredSpeed) {
  struct Case {
    long speed;
    const char* numeric;
  };
  for (Case c : {Case{300, "1\r"}, Case{1200, "5\r"}, Case{2400, "10\r"}, Case{9600, "13\r"}}) {
    TcpModemSettings settings;
    settings.connectSpeed = c.speed;
    ModemRig rig(loopback(settings));
    TelnetPeer caller;
    ASSERT_TRUE(caller.connect(rig.modem.boundPort()));
    EXPECT_EQ(rig.board(c.numeric), std::string("2\r") + c.numeric) << c.speed;
  }
}

TEST(TcpModem, TelnetIsNegotiatedAndTheDataCrossesClean) {
  ModemRig rig;
  TelnetPeer caller;
  rig.answerCaller(caller);
  ASSERT_TRUE(caller.waitWire(std::string("\xff\xfd\x00", 3), 2000));
  EXPECT_TRUE(caller.negotiations.count({kWill, kOptEcho}));
  EXPECT_TRUE(caller.negotiations.count({kWill, kOptSga}));
  EXPECT_TRUE(caller.negotiations.count({kWill, kOptBinary}));
  EXPECT_TRUE(caller.negotiations.count({kDo, kOptBinary}));
  rig.board({}, 100);  // the caller's agreement reaches the modem

  // Enter as CR, CR LF and CR NUL is one CR; 0xFF is undoubled; a NUL
  // elsewhere is data.
  caller.sendRaw(std::string("a\rb\r\nc\r\0d\xff\xff\0e", 13));
  EXPECT_EQ(rig.board("e"), std::string("a\rb\rc\rd\xff\0e", 10));

  // 0xFF goes out doubled; in binary mode a bare CR stays bare.
  rig.say("x\xffy\rz\r\n");
  ASSERT_TRUE(caller.waitWire("z\r\n", 2000));
  EXPECT_NE(caller.wire.find("x\xff\xffy\rz\r\n"), std::string::npos);
  EXPECT_NE(caller.data.find("x\xffy\rz\r\n"), std::string::npos);
}

TEST(TcpModem, BareCarriageReturnIsCrNulOutsideBinaryMode) {
  ModemRig rig;
  TelnetPeer caller;
  caller.agree = false;
  rig.answerCaller(caller);
  rig.board({}, 100);
  rig.say("x\ry\r\n");
  ASSERT_TRUE(caller.waitWire("y\r\n", 2000));
  EXPECT_NE(caller.wire.find(std::string("x\r\0y\r\n", 6)), std::string::npos);
}

TEST(TcpModem, RawPortPassesBytesUntouched) {
  TcpModemSettings settings;
  settings.telnet = false;
  ModemRig rig(loopback(settings));
  TelnetPeer caller;
  rig.answerCaller(caller);
  caller.sendRaw(std::string("\xff\xfd\x01\r\n\0", 6));
  EXPECT_EQ(rig.board(std::string("\r\n\0", 3)), std::string("\xff\xfd\x01\r\n\0", 6));
  rig.say("\xff\r");
  ASSERT_TRUE(caller.waitWire("\xff\r", 2000));
  EXPECT_EQ(caller.wire, "\xff\r");
}

TEST(TcpModem, LargeTransferKeepsEveryByteInOrder) {
  ModemRig rig;
  TelnetPeer caller;
  rig.answerCaller(caller);
  std::string sent;
  for (int i = 0; i < 200000; ++i) sent += static_cast<char>((i * 7) % 251 + 5);
  sent += "\xff.";
  caller.type(sent);
  std::string got;
  std::int64_t deadline = steadyMillis() + 10000;
  while (got.size() < sent.size() && steadyMillis() < deadline) {
    // The board reads at its own pace; the modem never holds more than a
    // little of the caller's data.
    got += rig.board({}, 5);
  }
  EXPECT_EQ(got.size(), sent.size());
  EXPECT_TRUE(got == sent);
}

TEST(TcpModem, DtrDropHangsUpAfterTheLastOutput) {
  ModemRig rig;
  TelnetPeer caller;
  rig.answerCaller(caller);
  for (char c : std::string_view("Goodbye!\r\n")) rig.modem.put(static_cast<std::uint8_t>(c));
  rig.modem.setDtr(false);
  EXPECT_FALSE(rig.modem.carrier());
  EXPECT_TRUE(caller.waitClosed(3000));
  EXPECT_NE(caller.data.find("Goodbye!\r\n"), std::string::npos);
  // With DTR down nobody is put through.
  TelnetPeer next;
  ASSERT_TRUE(next.connect(rig.modem.boundPort()));
  rig.board({}, 100);
  EXPECT_TRUE(next.waitClosed(3000));
  EXPECT_EQ(next.data, kBusyText);
}

TEST(TcpModem, NextCallerWaitsUntilTheBoardHasSeenTheCarrierGo) {
  ModemRig rig;
  TelnetPeer caller;
  rig.answerCaller(caller);
  rig.say("Lobby> ");
  caller.close();
  EXPECT_EQ(rig.board("3\r"), "3\r");
  EXPECT_FALSE(rig.modem.carrier());  // the board sees the carrier go ...
  // ... and what it still sends the caller is not taken as commands.
  rig.command("Meet me at noon.\r");
  EXPECT_EQ(rig.board({}, 50), "");

  TelnetPeer next;
  ASSERT_TRUE(next.connect(rig.modem.boundPort()));
  EXPECT_EQ(rig.board({}, 200), "");
  // Its flicker check finds the carrier still down 2 seconds on; it
  // resets the modem, twice for a caller who never logged in.
  rig.clock.advance(2000);
  EXPECT_FALSE(rig.modem.carrier());
  EXPECT_EQ(rig.board({}, 100), "");
  for (int reset = 0; reset < 2; ++reset) {
    rig.modem.setDtr(false);
    rig.modem.setDtr(true);
    rig.command("AT\r");
    rig.clock.advance(1500);
    EXPECT_EQ(rig.board({}, 100), "0\r");
  }
  // Back at its prompt it says it is ready, and the caller is put through.
  rig.modem.readyForCall();
  EXPECT_EQ(rig.board("13\r"), "2\r13\r");
  EXPECT_TRUE(rig.modem.carrier());
}

// The check between two words of output asks for a key and the carrier at
// once; it answers as received() and carrier() do.
TEST(TcpModem, OneLookSaysWhatReceivedAndCarrierSay) {
  ModemRig rig;
  TelnetPeer caller;
  rig.answerCaller(caller);
  rig.board({}, 100);
  Line::Look look = rig.modem.look();
  EXPECT_FALSE(look.received);
  EXPECT_TRUE(look.carrier);
  auto lookUntil = [&](auto done) {
    std::int64_t deadline = steadyMillis() + 2000;
    while (!done(look = rig.modem.look()) && steadyMillis() < deadline) {
      std::vector<pollfd> fds;
      rig.modem.addPollFds(fds);
      ::poll(fds.data(), fds.size(), 10);
    }
  };
  caller.sendRaw("S");
  lookUntil([](Line::Look l) { return l.received; });
  EXPECT_TRUE(look.received);
  EXPECT_TRUE(look.carrier);
  EXPECT_EQ(rig.modem.get(), 'S');
  caller.close();
  lookUntil([](Line::Look l) { return !l.carrier; });
  EXPECT_FALSE(look.carrier);
  EXPECT_FALSE(rig.modem.carrier());
}

TEST(TcpModem, HangUpByDtrRestsUntilTheNextReset) {
  ModemRig rig;
  TelnetPeer caller;
  rig.answerCaller(caller);
  rig.say("Goodbye\r\n");
  rig.modem.setDtr(false);
  rig.modem.setDtr(true);
  EXPECT_TRUE(caller.waitClosed(3000));
  TelnetPeer next;
  ASSERT_TRUE(next.connect(rig.modem.boundPort()));
  EXPECT_FALSE(rig.modem.carrier());
  EXPECT_EQ(rig.board({}, 200), "");
  rig.clock.advance(2500);
  rig.modem.setDtr(false);
  rig.modem.setDtr(true);
  EXPECT_EQ(rig.board({}, 100), "");
  rig.modem.readyForCall();
  EXPECT_EQ(rig.board("13\r"), "2\r13\r");
}

// Keys the board had not read when the caller hung up, a backlog larger
// than the modem holds among them, end with the call: read afterwards they
// would pass for result codes ("1" connects at 300 bit/s).
TEST(TcpModem, UnreadKeysEndWithTheCall) {
  ModemRig rig;
  TelnetPeer caller;
  rig.answerCaller(caller);
  std::string keys;
  while (keys.size() < 64 * 1024) keys += "1\r10\r";
  caller.type(keys);
  ::poll(nullptr, 0, 100);
  EXPECT_TRUE(rig.modem.received());
  caller.close();
  // The hang-up is seen at once, not after the backlog.
  for (std::int64_t end = steadyMillis() + 3000; steadyMillis() < end && rig.modem.carrier();)
    ::poll(nullptr, 0, 10);
  EXPECT_FALSE(rig.modem.carrier());
  EXPECT_EQ(rig.board("3\r"), "3\r");
}

TEST(TcpModem, CallTheBoardNeverTookDoesNotBlockTheLine) {
  // The board lost the CONNECT result and so never put the caller on line;
  // it sends nothing, and does not reset the modem when the caller leaves.
  ModemRig rig;
  TelnetPeer caller;
  rig.answerCaller(caller);
  caller.close();
  rig.board("3\r");
  TelnetPeer next;
  ASSERT_TRUE(next.connect(rig.modem.boundPort()));
  EXPECT_FALSE(rig.modem.carrier());
  EXPECT_EQ(rig.board({}, 100), "");
  // It waits at its prompt as before, and says so.
  rig.modem.readyForCall();
  EXPECT_EQ(rig.board("13\r"), "2\r13\r");
}

TEST(TcpModem, SecondCallerIsToldTheLineIsBusy) {
  ModemRig rig;
  TelnetPeer caller;
  rig.answerCaller(caller);
  TelnetPeer second;
  ASSERT_TRUE(second.connect(rig.modem.boundPort()));
  second.type("SECRET\r");
  rig.board({}, 600);  // a taken line looks for callers now and then
  EXPECT_TRUE(second.waitClosed(3000));
  EXPECT_EQ(second.data, kBusyText);
  caller.type("mine");
  EXPECT_EQ(rig.board("mine"), "mine");  // nothing of the second caller's
  EXPECT_TRUE(rig.modem.carrier());
}

TEST(TcpModem, DialsAnAddressOrAPhoneBookNumber) {
  int listener = ::socket(AF_INET, SOCK_STREAM, 0);
  sockaddr_in address{};
  address.sin_family = AF_INET;
  address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
  ASSERT_EQ(::bind(listener, reinterpret_cast<sockaddr*>(&address), sizeof address), 0);
  ::listen(listener, 4);
  socklen_t size = sizeof address;
  ::getsockname(listener, reinterpret_cast<sockaddr*>(&address), &size);
  std::string target = "127.0.0.1:" + std::to_string(ntohs(address.sin_port));

  TcpModemSettings settings;
  settings.phoneBook.push_back({"555-1234", target, true});
  ModemRig rig(loopback(settings));
  for (const std::string& dial : {"ATDT" + target + "\r", std::string("ATDT 555 1234\r")}) {
    rig.command(dial);
    EXPECT_EQ(rig.board("13\r"), "13\r") << dial;
    EXPECT_TRUE(rig.modem.carrier());
    TelnetPeer far(::accept(listener, nullptr, nullptr));
    // The far side is a telnet server: it offers echo and the modem agrees.
    far.sendRaw("\xff\xfb\x01hello");
    EXPECT_EQ(rig.board("hello"), "hello");
    EXPECT_TRUE(far.waitWire("\xff\xfd\x01", 2000));
    rig.say("hi");
    EXPECT_TRUE(far.waitFor("hi", 2000));
    rig.modem.setDtr(false);
    EXPECT_TRUE(far.waitClosed(3000));
    rig.clock.advance(2000);
    rig.modem.setDtr(true);
  }
  ::close(listener);
  rig.command("ATD" + target + "\r");  // nobody listens any more
  EXPECT_EQ(rig.board("7\r"), "7\r");
  EXPECT_FALSE(rig.modem.carrier());
}

// What a dialled board sends keeps its line ends: CR LF stays CR LF, as a
// terminal must show it (only a caller's Enter is folded to one CR), also
// after a program has had the line.
TEST(TcpModem, ADialledCallKeepsTheFarSidesLineEnds) {
  int listener = ::socket(AF_INET, SOCK_STREAM, 0);
  sockaddr_in address{};
  address.sin_family = AF_INET;
  address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
  ASSERT_EQ(::bind(listener, reinterpret_cast<sockaddr*>(&address), sizeof address), 0);
  ::listen(listener, 1);
  socklen_t size = sizeof address;
  ::getsockname(listener, reinterpret_cast<sockaddr*>(&address), &size);
  ModemRig rig;
  rig.command("ATDT127.0.0.1:" + std::to_string(ntohs(address.sin_port)) + "\r");
  ASSERT_EQ(rig.board("13\r"), "13\r");
  TelnetPeer far(::accept(listener, nullptr, nullptr));
  ::close(listener);
  far.sendRaw(std::string("Welcome\r\nto Harbor\r\0!\r\n", 23));
  EXPECT_EQ(rig.board("!\r\n"), "Welcome\r\nto Harbor\r!\r\n");
  rig.modem.setTransparent(true);
  rig.modem.setTransparent(false);
  far.sendRaw("initials:\r\n");
  EXPECT_EQ(rig.board(":\r\n"), "initials:\r\n");
}

// A loopback server for the modem to dial; its address as host:port.
class FarSide {
 public:
  FarSide() {
    fd_ = ::socket(AF_INET, SOCK_STREAM, 0);
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    ::bind(fd_, reinterpret_cast<sockaddr*>(&address), sizeof address);
    ::listen(fd_, 4);
    socklen_t size = sizeof address;
    ::getsockname(fd_, reinterpret_cast<sockaddr*>(&address), &size);
    address_ = "127.0.0.1:" + std::to_string(ntohs(address.sin_port));
  }
  ~FarSide() { ::close(fd_); }
  FarSide(const FarSide&) = delete;
  FarSide& operator=(const FarSide&) = delete;
  const std::string& address() const { return address_; }
  int take() { return ::accept(fd_, nullptr, nullptr); }

 private:
  int fd_ = -1;
  std::string address_;
};

TEST(TcpModem, EscapeToCommandModeAndBackOnADialledCall) {
  FarSide server;
  ModemRig rig;
  rig.command("ATD" + server.address() + "\r");
  ASSERT_EQ(rig.board("13\r"), "13\r");
  TelnetPeer far(server.take());
  rig.clock.advance(1100);
  rig.say("+++");
  EXPECT_EQ(rig.board({}, 50), "");
  rig.clock.advance(1100);
  EXPECT_EQ(rig.board("0\r"), "0\r");
  EXPECT_TRUE(rig.modem.carrier());
  rig.command("ATO\r");
  EXPECT_EQ(rig.board("13\r"), "13\r");
  rig.say("data");
  EXPECT_TRUE(far.waitFor("+++data", 2000));
  rig.clock.advance(1100);
  rig.say("+++");
  rig.clock.advance(1100);
  EXPECT_EQ(rig.board("0\r"), "0\r");
  rig.command("ATH\r");
  EXPECT_EQ(rig.board("0\r"), "0\r");
  EXPECT_TRUE(far.waitClosed(3000));
  EXPECT_FALSE(rig.modem.carrier());
}

// On an answered call the board's data is what the caller typed (echoed):
// "+++" between pauses stays data, and what follows reaches the caller.
TEST(TcpModem, AnAnsweredCallHasNoEscape) {
  ModemRig rig;
  TelnetPeer caller;
  rig.answerCaller(caller);
  rig.clock.advance(1100);
  rig.say("+++");
  rig.clock.advance(1100);
  EXPECT_EQ(rig.board({}, 100), "");
  rig.say("ATH\r");
  EXPECT_TRUE(caller.waitFor("+++ATH\r", 2000)) << caller.data;
  EXPECT_TRUE(rig.modem.carrier());
}

TEST(TcpModem, BadCallersAreHungUpAndTheNextIsAnswered) {
  ModemRig rig;
  std::string garbage;
  for (int i = 0; i < 20000; ++i) garbage += static_cast<char>((i * 131) % 256);
  const std::string attacks[] = {
      garbage,
      std::string("\xff\xfa\x18") + std::string(100000, 'x'),  // endless subnegotiation
      std::string("\xff\xfd"),                                 // cut off in a negotiation
      std::string("\xff\xfb\x01\xff\xfc\x01\xff\xfb\x01\xff\xfc\x01"),
  };
  for (const std::string& attack : attacks) {
    TelnetPeer caller;
    rig.answerCaller(caller);
    caller.sendRaw(attack);
    rig.board({}, 200);
    caller.close();
    rig.board("3\r");
    EXPECT_FALSE(rig.modem.carrier());
    rig.clock.advance(2000);
    rig.modem.setDtr(false);
    rig.modem.setDtr(true);
    rig.modem.readyForCall();
  }
  TelnetPeer good;
  rig.answerCaller(good);
  good.type("fine");
  EXPECT_NE(rig.board("fine").find("fine"), std::string::npos);
}

TEST(TcpModem, AddressInUseIsReported) {
  ModemRig first;
  TcpModemSettings settings;
  settings.listenAddress = "127.0.0.1:" + std::to_string(first.modem.boundPort());
  FakeClock clock;
  TcpModem second(clock, settings);
  EXPECT_EQ(second.open(), 2);
  EXPECT_NE(second.error().find("Address already in use"), std::string::npos) << second.error();
  EXPECT_NE(second.error().find(settings.listenAddress), std::string::npos);
}

TEST(TcpModem, SplitsAddresses) {
  std::string host, port;
  EXPECT_TRUE(splitHostPort("bbs.example.org:2323", host, port));
  EXPECT_EQ(host + " " + port, "bbs.example.org 2323");
  EXPECT_TRUE(splitHostPort("[::1]:23", host, port));
  EXPECT_EQ(host + " " + port, "::1 23");
  EXPECT_TRUE(splitHostPort("bbs.example.org", host, port));
  EXPECT_EQ(port, "23");
  for (const char* bad : {"", ":23", "host:0", "host:65536", "host:2x", "[::1", "[::1]23"})
    EXPECT_FALSE(splitHostPort(bad, host, port)) << bad;
}

}  // namespace
}  // namespace varx::test
