// A board from the sample home whose line is a real TCP modem, as the
// varx program has it, on the clock a test chooses: a fake one when the far
// side is played in the clock's wait hook, a real one when it is another
// varx. And a plain listening socket for a partner that the board dials.
#pragma once

#include <fcntl.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <memory>
#include <string>

#include "board/board.h"
#include "main/startup.h"
#include "platform/tcp_modem.h"
#include "support/telnet_peer.h"
#include "support/temp_home.h"

namespace varx::test {

// TCP modem settings: listening on a free loopback port, the number
// 5551234 in the phone book leading to `partnerPort`.
inline TcpModemSettings modemFor(int partnerPort) {
  TcpModemSettings settings;
  settings.listenAddress = "127.0.0.1:0";
  settings.phoneBook.push_back({"5551234", "127.0.0.1:" + std::to_string(partnerPort), true});
  return settings;
}

class LiveBoard {
 public:
  LiveBoard(Clock& clock, TcpModemSettings settings)
      : modem(clock, std::move(settings)),
        board(Platform{clock, console, modem, speaker}, home.path()) {}

  TempHome home{true};
  HeadlessConsole console;
  SilentSpeaker speaker;
  TcpModem modem;
  Board board;
};

// A partner's telephone: a loopback port that takes one call.
class PartnerSocket {
 public:
  PartnerSocket() {
    listen_ = ::socket(AF_INET, SOCK_STREAM | SOCK_NONBLOCK, 0);
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    ::bind(listen_, reinterpret_cast<sockaddr*>(&address), sizeof address);
    ::listen(listen_, 1);
    socklen_t size = sizeof address;
    ::getsockname(listen_, reinterpret_cast<sockaddr*>(&address), &size);
    port_ = ntohs(address.sin_port);
  }
  ~PartnerSocket() { ::close(listen_); }
  PartnerSocket(const PartnerSocket&) = delete;
  PartnerSocket& operator=(const PartnerSocket&) = delete;

  int port() const { return port_; }
  // The call, once the board has dialed; -1 before.
  int answer() {
    int fd = ::accept(listen_, nullptr, nullptr);
    if (fd >= 0) ::fcntl(fd, F_SETFL, ::fcntl(fd, F_GETFL) & ~O_NONBLOCK);
    return fd;
  }

 private:
  int listen_ = -1;
  int port_ = 0;
};

}  // namespace varx::test
