// Callers by telnet (or raw TCP, for gateways that do not speak telnet):
// each connection is a call at once.
#pragma once

#include <string>

#include "platform/listener.h"
#include "platform/tcp_listener.h"

namespace varx {

class TelnetListener final : public Listener {
 public:
  TelnetListener(std::string address, bool telnet, CharsetChoice charset)
      : address_(std::move(address)), telnet_(telnet), charset_(charset) {}

  bool listen(std::string& error) override { return socket_.listen(address_, error); }
  bool isOpen() const override { return socket_.isOpen(); }
  int fd() const override { return socket_.fd(); }
  int boundPort() const override { return socket_.boundPort(); }
  std::string describe() const override;
  bool accept(std::int64_t nowMs, std::unique_ptr<Call>& ready) override;

 private:
  std::string address_;
  bool telnet_;
  CharsetChoice charset_;
  TcpListener socket_;
};

}  // namespace varx
