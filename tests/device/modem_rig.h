// The TCP modem on loopback, driven as the board drives it: commands typed
// at it, what it sends the board collected in real time, a fake clock for
// its rings and rests.
#pragma once

#include <poll.h>

#include <string>
#include <string_view>
#include <vector>

#include "platform/clock.h"
#include "platform/tcp_modem.h"
#include "support/telnet_peer.h"

namespace varx::test {

inline TcpModemSettings loopback(TcpModemSettings settings = {}) {
  settings.listenAddress = "127.0.0.1:0";
  return settings;
}

class ModemRig {
 public:
  explicit ModemRig(TcpModemSettings settings = loopback()) : modem(clock, std::move(settings)) {
    EXPECT_EQ(modem.open(), 0) << modem.error();
    modem.setDtr(true);
  }

  // What the board types at the modem.
  void command(std::string_view text) {
    for (char c : text) modem.put(static_cast<std::uint8_t>(c));
    modem.flush();
  }
  // Lets the modem work for up to `ms` of real time, or until it has sent
  // the board `text`; returns what it sent since the last call.
  std::string board(std::string_view text = {}, int ms = 2000) {
    std::int64_t deadline = steadyMillis() + ms;
    for (;;) {
      while (modem.received()) pending_ += static_cast<char>(modem.get());
      bool found = !text.empty() && pending_.find(text) != std::string::npos;
      if (found || steadyMillis() >= deadline) break;
      std::vector<pollfd> fds;
      modem.addPollFds(fds);
      ::poll(fds.data(), fds.size(), 10);
    }
    std::string out;
    out.swap(pending_);
    return out;
  }
  // A caller connected and put through (auto-answer at the first ring).
  void answerCaller(TelnetPeer& caller, std::size_t listener = 0) {
    ASSERT_TRUE(caller.connect(modem.boundPort(listener)));
    ASSERT_EQ(board("13\r"), "2\r13\r");
    ASSERT_TRUE(modem.carrier());
  }
  // The board sends `text` to the caller.
  void say(std::string_view text) {
    for (char c : text) modem.put(static_cast<std::uint8_t>(c));
    modem.flush();
  }

  FakeClock clock;
  TcpModem modem;

 private:
  std::string pending_;
};

}  // namespace varx::test
