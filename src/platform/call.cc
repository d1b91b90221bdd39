#include "platform/call.h"

#include <poll.h>

namespace varx {

const char* callKindName(CallKind kind) {
  switch (kind) {
    case CallKind::kSsh:
      return "SSH";
    case CallKind::kWeb:
      return "web";
    case CallKind::kSerial:
      return "serial";
    default:
      return "telnet";
  }
}

// Every call stands on a socket: a close from the far side shows there even
// while bytes it sent before wait unread.
bool Call::hungUp() const {
  pollfd p{fd(), POLLRDHUP, 0};
  return ::poll(&p, 1, 0) == 1 && (p.revents & (POLLRDHUP | POLLHUP | POLLERR)) != 0;
}

}  // namespace varx
