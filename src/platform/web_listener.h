// Callers from a web browser: the board serves its own terminal page and
// takes the call over a WebSocket, through libwebsockets. The listener
// serves exactly the page at "/", the page's script and style files, and
// the WebSocket at "/ws"; every other request is answered 404, and no part
// of a request ever names a file. libwebsockets runs inside the board's own
// wait: the listener accepts the sockets itself and hands them to it, the
// board waits on them with the line, and the library is serviced without
// waiting whenever the modem looks at the line. It has no thread of its own.
#pragma once

#include <cstdint>
#include <map>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "platform/listener.h"
#include "platform/tcp_listener.h"
#include "platform/tcp_modem.h"

struct lws;
struct lws_context;
struct lws_vhost;

namespace varx {

// The Origin of an upgrade is the page's own host (named by the request's
// Host) or one of `allowed`; names compare without regard to case.
bool webOriginAllowed(std::string_view origin, std::string_view host,
                      const std::vector<std::string>& allowed);

// The folder of the page that this build serves when ports.vrx names none.
std::string defaultWebPageDir();

struct WebConnection;

class WebListener final : public Listener {
 public:
  WebListener(std::string address, WebSettings settings);
  ~WebListener() override;
  WebListener(const WebListener&) = delete;
  WebListener& operator=(const WebListener&) = delete;

  bool listen(std::string& error) override;
  bool isOpen() const override { return socket_.isOpen(); }
  int fd() const override { return socket_.fd(); }
  int boundPort() const override { return socket_.boundPort(); }
  std::string describe() const override;

  bool accept(std::int64_t nowMs, std::unique_ptr<Call>& ready) override;
  std::unique_ptr<Call> nextReady(std::int64_t nowMs) override;
  void addPollFds(std::vector<pollfd>& fds) const override;
  std::int64_t nextDeadline() const override;

  // Moves every connection forward as far as it goes without waiting.
  void service();
  // Connections that are not calls yet (page requests, upgrades).
  std::size_t pending() const;

 private:
  friend struct WebEvents;
  int onEvent(lws* wsi, int reason, WebConnection* connection, void* in, std::size_t len);
  int serveRequest(lws* wsi, WebConnection& connection, std::string_view path);
  bool upgradeAllowed(lws* wsi);
  int receiveFrame(lws* wsi, WebConnection& connection, const char* bytes, std::size_t size);
  int writeFrame(lws* wsi, WebConnection& connection);
  void forget(WebConnection* connection);
  void dropExpired(std::int64_t nowMs);

  std::string address_;
  WebSettings settings_;
  TcpListener socket_;
  lws_context* context_ = nullptr;
  lws_vhost* vhost_ = nullptr;
  // Every connection libwebsockets has of this listener, calls included.
  std::map<WebConnection*, std::shared_ptr<WebConnection>> connections_;
  std::int64_t lastNowMs_ = 0;
};

}  // namespace varx
