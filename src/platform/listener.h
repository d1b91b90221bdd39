// One way into the line: a listening socket and the set-up of each new
// connection until it is a call the modem can ring with. The modem has one
// listener for each #COMn line of its port.
#pragma once

#include <poll.h>

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "platform/call.h"

namespace varx {

class Listener {
 public:
  virtual ~Listener() = default;

  // Gets ready to listen (host keys, say); false, with `error` saying why,
  // when it cannot. Every listener of a line is ready before any listens,
  // so that no caller is taken while the others are still getting ready.
  virtual bool prepare(std::string& error) {
    (void)error;
    return true;
  }
  // False, with `error` saying why, when nothing listens.
  virtual bool listen(std::string& error) = 0;
  virtual bool isOpen() const = 0;
  // The listening socket.
  virtual int fd() const = 0;
  virtual int boundPort() const = 0;
  // The address and kind, for the modem's ATI.
  virtual std::string describe() const = 0;

  // Takes one connection waiting at the socket. A call that is ready at
  // once is returned; false when nobody waited.
  virtual bool accept(std::int64_t nowMs, std::unique_ptr<Call>& ready) = 0;
  // Moves the connections still being set up forward; the next one that has
  // become a call, or nullptr.
  virtual std::unique_ptr<Call> nextReady(std::int64_t nowMs) {
    (void)nowMs;
    return nullptr;
  }
  // The descriptors of connections being set up, and when the nearest of
  // them runs out of time (-1 for none).
  virtual void addPollFds(std::vector<pollfd>& fds) const { (void)fds; }
  virtual std::int64_t nextDeadline() const { return -1; }
};

}  // namespace varx
