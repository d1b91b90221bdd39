/*
 * Makes each accepted connection an answering call at once, which carries the caller's address and
 * closes the socket when destroyed; without a connection, accept returns false.
 */
#include "platform/telnet_listener.h"

#include "platform/telnet_call.h"

namespace varx {

std::string TelnetListener::describe() const {
  return address_ + (telnet_ ? ", telnet" : ", raw TCP");
}

bool TelnetListener::accept(std::int64_t, std::unique_ptr<Call>& ready) {
  std::string peer;
  int fd = socket_.accept(&peer);
  if (fd < 0) return false;
  auto call = std::make_unique<TelnetCall>(fd, telnet_, true, charset_);
  call->facts.peer = std::move(peer);
  ready = std::move(call);
  return true;
}

}  // namespace varx
