// The kinds of listener a port can have. A new kind is a class of its own
// and one case here.
#include "platform/ssh_listener.h"
#include "platform/tcp_modem.h"
#include "platform/telnet_listener.h"
#include "platform/web_listener.h"

namespace varx {

std::unique_ptr<Listener> makeListener(const ListenerEntry& entry,
                                       const TcpModemSettings& settings) {
  switch (entry.kind) {
    case ListenerEntry::Kind::kSsh:
      return std::make_unique<SshListener>(entry.address, settings.charset, settings.ssh);
    case ListenerEntry::Kind::kWeb:
      return std::make_unique<WebListener>(entry.address, settings.web);
    case ListenerEntry::Kind::kTelnet:
      break;
  }
  return std::make_unique<TelnetListener>(entry.address, settings.telnet, settings.charset);
}

}  // namespace varx
