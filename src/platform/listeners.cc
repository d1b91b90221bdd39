// The kinds of listener a port can have. A new kind is a class of its own
// and one case here.
#include "platform/ssh_listener.h"
#include "platform/tcp_modem.h"
#include "platform/telnet_listener.h"
#include "platform/web_listener.h"

namespace varx {

std::unique_ptr<Listener> makeListener(const ListenerSpec& spec, const TcpModemSettings& settings) {
  switch (spec.kind) {
    case ListenerSpec::Kind::kSsh:
      return std::make_unique<SshListener>(spec.address, settings.charset, settings.ssh);
    case ListenerSpec::Kind::kWeb:
      return std::make_unique<WebListener>(spec.address, settings.web);
    case ListenerSpec::Kind::kTelnet:
      break;
  }
  return std::make_unique<TelnetListener>(spec.address, settings.telnet, settings.charset);
}

}  // namespace varx
