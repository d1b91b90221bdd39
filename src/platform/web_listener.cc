/*
 * Answers HTTP requests for a small web page and turns WebSocket connections into calls. accept()
 * gives each new socket to libwebsockets and tracks it as a WebConnection; once the upgrade is
 * established, nextReady() hands it over as a WebCall. From then on both sides share the
 * connection's buffers: library events fill `in` and drain `out`, while the call takes from `in`
 * and appends to `out`. There is no thread here, so the call's own methods run service() to keep
 * the traffic moving.
 */
#include "platform/web_listener.h"

#include <libwebsockets.h>
#include <unistd.h>

#include <algorithm>
#include <cctype>
#include <chrono>
#include <cstring>

#include "platform/text.h"

#ifndef VARX_WEB_PAGE_DIR
// A relative default, so the page is then looked up from the directory the process was started in.
#define VARX_WEB_PAGE_DIR "web"
#endif
#ifndef VARX_WEB_INSTALLED_DIR
#define VARX_WEB_INSTALLED_DIR ""
#endif

namespace varx {

namespace {

// Connections that are not calls yet; one more than that is closed at once.
constexpr std::size_t kMaxPending = 16;
// A message of the caller's (all its fragments) may not be larger.
constexpr std::size_t kMaxMessage = 64 * 1024;
// More frames than this within a second is a flood, not a person typing.
constexpr int kMaxFramesPerSecond = 1000;
// The caller's bytes kept for the board before reading stops for a while.
constexpr std::size_t kInLimit = 16 * 1024;
// The board's bytes put in one frame.
constexpr std::size_t kFrameChunk = 16 * 1024;
// While connections are open the library's own timers want a look this
// often.
constexpr std::int64_t kTickMs = 1000;

// The status codes of the close frame.
constexpr int kCloseNormal = 1000;
constexpr int kClosePolicy = 1008;
constexpr int kCloseTooBig = 1009;
constexpr int kCloseTryLater = 1013;

// `path` is compared with the whole request path, `file` is a name inside the page directory, and
// `type` becomes the Content-Type.
struct PageFile {
  const char* path;
  const char* file;
  const char* type;
};

// Everything the listener serves over plain HTTP.
constexpr PageFile kPageFiles[] = {
    {"/", "index.html", "text/html; charset=utf-8"},
    {"/varx.js", "varx.js", "text/javascript; charset=utf-8"},
    {"/varx.css", "varx.css", "text/css; charset=utf-8"},
    {"/xterm.js", "xterm.js", "text/javascript; charset=utf-8"},
    {"/xterm.css", "xterm.css", "text/css; charset=utf-8"},
};

// Each header ends in CRLF because the block goes into the response as it stands. The policy keeps
// scripts to the page's own origin and forbids other sites to frame it; no-cache makes browsers
// ask again before reusing a copy.
constexpr char kPageHeaders[] =
    "X-Content-Type-Options: nosniff\r\n"
    "Content-Security-Policy: default-src 'self'; style-src 'self' 'unsafe-inline'; "
    "frame-ancestors 'none'\r\n"
    "Cache-Control: no-cache\r\n";

std::int64_t steadyMs() {
  return std::chrono::duration_cast<std::chrono::milliseconds>(
             std::chrono::steady_clock::now().time_since_epoch())
      .count();
}

// An absent header and a failed copy both come back empty. The extra byte is room for the NUL that
// lws_hdr_copy writes, and the last resize cuts it off again.
std::string header(lws* wsi, lws_token_indexes token) {
  int length = ::lws_hdr_total_length(wsi, token);
  if (length <= 0) return {};
  std::string text(static_cast<std::size_t>(length) + 1, '\0');
  if (::lws_hdr_copy(wsi, text.data(), length + 1, token) < 0) return {};
  text.resize(static_cast<std::size_t>(length));
  return text;
}

// Closes the connection at the library's next service.
void kill(lws* wsi) {
  ::lws_set_timeout(wsi, PENDING_TIMEOUT_USER_OK, LWS_TO_KILL_ASYNC);
}

// Log sink for the library: listen() installs it so that no library message is printed.
void silent(int, const char*) {}

// index.html stands for the whole set; the other page files are not checked.
bool hasPage(const std::string& dir) {
  return !dir.empty() && ::access((dir + "/index.html").c_str(), R_OK) == 0;
}

}  // namespace

// What the listener and a call share of one connection. The library owns
// the connection; `wsi` is cleared when it is gone.
struct WebConnection {
  lws* wsi = nullptr;
  // Kept for polling only; after adoption the library closes it.
  int fd = -1;
  std::string peer;
  // When a connection that is not a call yet is dropped.
  std::int64_t deadline = 0;
  bool upgraded = false;
  // Set once by nextReady(). From then on the deadline no longer applies and the connection does
  // not count as pending.
  bool handedOver = false;
  // The modem has taken the call; one closed before that was turned away.
  bool begun = false;
  // A page file is on its way.
  bool serving = false;
  // Received bytes that the call has not taken yet.
  std::string in;
  std::string out;
  // True from the moment `in` reaches kInLimit until receive() has brought it below half of that.
  bool readingStopped = false;
  // Once set, new input is dropped and nothing more is queued; what is left in `out` still goes
  // out before the close frame.
  bool closing = false;
  int closeStatus = kCloseNormal;
  std::string closeReason;
  // Bytes of the current message so far, summed over all the pieces it arrives in.
  std::size_t messageSize = 0;
  std::int64_t floodSecond = 0;
  int floodFrames = 0;
};

namespace {

// The board's side of one connection. The shared pointer keeps the buffers alive after the library
// has dropped the connection; the listener is held only by reference and must outlive the use of
// the call.
class WebCall final : public Call {
 public:
  WebCall(std::shared_ptr<WebConnection> connection, WebListener& listener)
      : c_(std::move(connection)), listener_(listener) {
    facts.kind = CallKind::kWeb;
    facts.charset = Charset::kUtf8;
    facts.columns = 80;
    facts.rows = 25;
    facts.terminal = "xterm";
    facts.peer = c_->peer;
  }
  // The kill only asks for the close. The listener's map still holds the connection until its
  // destroy event reaches forget().
  ~WebCall() override {
    if (c_->wsi != nullptr) kill(c_->wsi);
  }
  WebCall(const WebCall&) = delete;
  WebCall& operator=(const WebCall&) = delete;

  void begin() override { c_->begun = true; }
  int fd() const override { return c_->wsi != nullptr ? c_->fd : -1; }
  // Bytes the library has accepted but the socket has not count too; otherwise nobody would wait
  // for the socket to take the tail of a frame.
  bool wantsWrite() const override {
    return c_->wsi != nullptr && (!c_->out.empty() || ::lws_partial_buffered(c_->wsi) != 0);
  }

  // Tells how much is left: with 300 bytes buffered and a limit of 256, one call gives 256 and
  // kData, the next 44 and kAll. After a hang-up the buffered bytes are still delivered first, and
  // kGone comes only when none are left.
  Read receive(std::size_t limit) override {
    listener_.service();
    std::size_t take = std::min(limit, c_->in.size());
    data.append(c_->in, 0, take);
    c_->in.erase(0, take);
    // Reading resumes below 8192 bytes, not just under the 16384 where it stopped, so that flow
    // control does not flip on every small read.
    if (c_->readingStopped && c_->wsi != nullptr && c_->in.size() < kInLimit / 2) {
      c_->readingStopped = false;
      ::lws_rx_flow_control(c_->wsi, 1);
    }
    if (!c_->in.empty()) return Read::kData;
    if (c_->wsi == nullptr) return take > 0 ? Read::kData : Read::kGone;
    return take > 0 ? Read::kAll : Read::kNothing;
  }

  void send(std::string_view bytes) override {
    if (!c_->closing) c_->out.append(bytes);
  }
  std::size_t waiting() const override { return c_->out.size(); }

  bool writeOut() override {
    // The library wants writes made from its writable event, so this only asks for one;
    // writeFrame() does the sending. The result is true even for a lost connection, which hungUp()
    // and receive() report.
    if (c_->wsi != nullptr && !c_->out.empty()) ::lws_callback_on_writable(c_->wsi);
    listener_.service();
    return true;
  }

  // Nothing but text crosses a web call: no transfer program runs there.
  void setTransparent(bool) override {}

  // A call the modem never took was turned away: the page says busy.
  void startClosing(std::string_view farewell) override {
    if (c_->closing) return;
    c_->out.append(farewell);
    c_->closing = true;
    c_->closeStatus = c_->begun ? kCloseNormal : kCloseTryLater;
    c_->closeReason = c_->begun ? "the call ended" : "busy";
    // Asked for even when `out` is empty, because the close frame too is sent from the writable
    // event.
    if (c_->wsi != nullptr) ::lws_callback_on_writable(c_->wsi);
    listener_.service();
  }

  bool hungUp() const override { return c_->wsi == nullptr || Call::hungUp(); }

  // To be called until it returns true, which happens once the destroy event has cleared `wsi`.
  bool drainClosing() override {
    listener_.service();
    c_->in.clear();
    return c_->wsi == nullptr;
  }

 private:
  std::shared_ptr<WebConnection> c_;
  WebListener& listener_;
};

}  // namespace

bool webOriginAllowed(std::string_view origin, std::string_view host,
                      const std::vector<std::string>& allowed) {
  if (origin.empty()) return false;
  while (!origin.empty() && origin.back() == '/') origin.remove_suffix(1);
  for (std::string_view scheme : {"http://", "https://"}) {
    // Comparing the lengths first keeps substr() in range and rules out a longer name that merely
    // begins with the host: a 9-character host needs an origin of 16 characters with http, 17 with
    // https.
    if (!host.empty() && origin.size() == scheme.size() + host.size() &&
        sameIgnoringCase(origin.substr(0, scheme.size()), scheme) &&
        sameIgnoringCase(origin.substr(scheme.size()), host))
      return true;
  }
  return std::any_of(allowed.begin(), allowed.end(), [&](std::string_view other) {
    while (!other.empty() && other.back() == '/') other.remove_suffix(1);
    return sameIgnoringCase(other, origin);
  });
}

// The fallback directory is returned unchecked; listen() reports an error if it has no page.
std::string defaultWebPageDir() {
  if (hasPage(VARX_WEB_INSTALLED_DIR)) return VARX_WEB_INSTALLED_DIR;
  return VARX_WEB_PAGE_DIR;
}

WebListener::WebListener(std::string address, WebSettings settings)
    : address_(std::move(address)), settings_(std::move(settings)) {
  if (settings_.pageDir.empty()) settings_.pageDir = defaultWebPageDir();
}

WebListener::~WebListener() {
  // Must come before the loop: destroying the context raises destroy events, and forget() erases
  // from the map on each. The loop then marks whatever remains as gone, for calls that outlive the
  // listener.
  if (context_ != nullptr) ::lws_context_destroy(context_);
  for (auto& [key, connection] : connections_) connection->wsi = nullptr;
}

std::string WebListener::describe() const {
  return address_ + (settings_.certFile.empty() ? ", web page" : ", web page (TLS)");
}

// The library's callback: the events of a connection go to its listener.
struct WebEvents {
  static int callback(lws* wsi, lws_callback_reasons reason, void* user, void* in,
                      std::size_t len) {
    lws_context* context = ::lws_get_context(wsi);
    auto* self =
        context != nullptr ? static_cast<WebListener*>(::lws_context_user(context)) : nullptr;
    auto* connection = static_cast<WebConnection*>(::lws_get_opaque_user_data(wsi));
    // The pointer is looked up by address before it is used, so an event for a connection that was
    // already forgotten never touches its memory. Such events get the library's default handling.
    if (self == nullptr || connection == nullptr || self->connections_.count(connection) == 0)
      return ::lws_callback_http_dummy(wsi, reason, user, in, len);
    return self->onEvent(wsi, reason, connection, in, len);
  }
};

// The page is checked before the socket is opened. When a context already exists only the socket
// is set up again and the context is kept.
bool WebListener::listen(std::string& error) {
  if (!hasPage(settings_.pageDir)) {
    error = "no web page in " + settings_.pageDir;
    return false;
  }
  if (!socket_.listen(address_, error)) return false;
  if (context_ != nullptr) return true;
  ::lws_set_log_level(LLL_ERR, silent);
  // Static because the library keeps using the array after this function returns; the empty entry
  // ends the list. The per-session size is 0 since the state lives in WebConnection.
  static const lws_protocols protocols[] = {
      {"varx", &WebEvents::callback, 0, 4096, 0, nullptr, 0},
      {nullptr, nullptr, 0, 0, 0, nullptr, 0},
  };
  bool tls = !settings_.certFile.empty();
  lws_context_creation_info info{};
  // The library opens no port itself; its connections come from socket_ through accept().
  info.port = CONTEXT_PORT_NO_LISTEN_SERVER;
  info.protocols = protocols;
  info.gid = -1;
  info.uid = -1;
  info.user = this;
  // The context starts without a virtual host, so the one made below can fail by itself and be
  // reported as a certificate problem.
  info.options = LWS_SERVER_OPTION_EXPLICIT_VHOSTS;
  if (tls) info.options |= LWS_SERVER_OPTION_DO_SSL_GLOBAL_INIT;
  info.fd_limit_per_thread = 1024;
  info.count_threads = 1;
  info.timeout_secs = 5;
  info.keepalive_timeout = 5;
  context_ = ::lws_create_context(&info);
  if (context_ == nullptr) {
    error = "the web listener on " + address_ + " could not start";
    return false;
  }
  info.vhost_name = "varx";
  // Offering only HTTP/1.1 keeps TLS clients from choosing HTTP/2, which has no Upgrade header for
  // upgradeAllowed() to look at.
  info.alpn = "http/1.1";
  if (tls) {
    info.ssl_cert_filepath = settings_.certFile.c_str();
    info.ssl_private_key_filepath = settings_.keyFile.c_str();
  }
  vhost_ = ::lws_create_vhost(context_, &info);
  if (vhost_ == nullptr) {
    error = tls ? "the web listener on " + address_ + " cannot use the certificate " +
                      settings_.certFile + " and key " + settings_.keyFile
                : "the web listener on " + address_ + " could not start";
    ::lws_context_destroy(context_);
    // Cleared so that service() and the destructor do not touch the freed context and a later
    // listen() can try again.
    context_ = nullptr;
    return false;
  }
  return true;
}

// True means a connection was taken off the socket, even if it was then dropped; false means there
// was none to take. No call is put in `ready`, since the upgrade is still to come.
bool WebListener::accept(std::int64_t nowMs, std::unique_ptr<Call>& ready) {
  lastNowMs_ = nowMs;
  std::string peer;
  int fd = socket_.accept(&peer);
  if (fd < 0) return false;
  if (vhost_ == nullptr || pending() >= kMaxPending) {
    ::close(fd);
    return true;
  }
  auto connection = std::make_shared<WebConnection>();
  connection->fd = fd;
  connection->peer = std::move(peer);
  connection->deadline = nowMs + settings_.upgradeMs;
  // Registered before the adoption, because WebEvents passes on only events whose connection is in
  // this map.
  connections_[connection.get()] = connection;
  lws_adopt_desc_t adopt{};
  adopt.vh = vhost_;
  adopt.type = static_cast<lws_adoption_type>(
      LWS_ADOPT_SOCKET | LWS_ADOPT_HTTP | (settings_.certFile.empty() ? 0 : LWS_ADOPT_ALLOW_SSL));
  adopt.fd.sockfd = fd;
  adopt.opaque = connection.get();
  // On failure the library has closed the socket.
  lws* wsi = ::lws_adopt_descriptor_vhost_via_info(&adopt);
  if (wsi == nullptr) {
    connections_.erase(connection.get());
    return true;
  }
  connection->wsi = wsi;
  ready.reset();
  return true;
}

// Gives at most one call each time. service() has to finish before the loop, as its events may
// erase entries from the map being walked.
std::unique_ptr<Call> WebListener::nextReady(std::int64_t nowMs) {
  lastNowMs_ = nowMs;
  if (pending() == 0) return nullptr;
  service();
  dropExpired(nowMs);
  for (auto& [key, connection] : connections_) {
    if (!connection->upgraded || connection->handedOver || connection->wsi == nullptr) continue;
    connection->handedOver = true;
    return std::make_unique<WebCall>(connection, *this);
  }
  return nullptr;
}

// Connections already handed over are left out: their calls offer fd() and wantsWrite() instead.
void WebListener::addPollFds(std::vector<pollfd>& fds) const {
  for (const auto& [key, connection] : connections_) {
    if (connection->handedOver || connection->wsi == nullptr) continue;
    // A WebSocket waiting for the modem to take it is left unread meanwhile.
    short events = connection->upgraded ? 0 : POLLIN;
    if (connection->serving || ::lws_partial_buffered(connection->wsi) != 0) events |= POLLOUT;
    if (events != 0) fds.push_back({connection->fd, events, 0});
  }
}

std::int64_t WebListener::nextDeadline() const {
  std::int64_t soonest = -1;
  for (const auto& [key, connection] : connections_) {
    if (connection->wsi == nullptr) continue;
    // With a last time of 5000, a deadline of 5400 gives 5400, but one of 20000 gives 6000, the
    // next tick. Without connections the result stays -1.
    std::int64_t at = connection->handedOver ? lastNowMs_ + kTickMs
                                             : std::min(connection->deadline, lastNowMs_ + kTickMs);
    if (soonest < 0 || at < soonest) soonest = at;
  }
  return soonest;
}

std::size_t WebListener::pending() const {
  return static_cast<std::size_t>(
      std::count_if(connections_.begin(), connections_.end(),
                    [](const auto& entry) { return !entry.second->handedOver; }));
}

void WebListener::service() {
  // A negative timeout makes the library handle what is ready and return without waiting.
  if (context_ != nullptr && !connections_.empty()) ::lws_service(context_, -1);
}

void WebListener::dropExpired(std::int64_t nowMs) {
  // kill() closes later, not here, so no destroy event erases an entry during this loop.
  for (auto& [key, connection] : connections_)
    if (!connection->handedOver && connection->wsi != nullptr && nowMs >= connection->deadline)
      kill(connection->wsi);
}

// `wsi` is cleared first because a WebCall may still share the object. The erase may free it, so
// it must not be used afterwards.
void WebListener::forget(WebConnection* connection) {
  connection->wsi = nullptr;
  connections_.erase(connection);
}

int WebListener::onEvent(lws* wsi, int reason, WebConnection* connection, void* in,
                         std::size_t len) {
  switch (reason) {
    case LWS_CALLBACK_HTTP:
      return serveRequest(wsi, *connection, static_cast<const char*>(in));
    case LWS_CALLBACK_HTTP_FILE_COMPLETION:
      connection->serving = false;
      // A browser that has just fetched a file gets a fresh upgradeMs for its next request. Events
      // carry no time, so the one last passed in is used.
      connection->deadline = lastNowMs_ + settings_.upgradeMs;
      return ::lws_http_transaction_completed(wsi) != 0 ? -1 : 0;
    case LWS_CALLBACK_HTTP_CONFIRM_UPGRADE:
      // 1 tells the library that the refusal has already been answered, by upgradeAllowed().
      return upgradeAllowed(wsi) ? 0 : 1;
    case LWS_CALLBACK_ESTABLISHED:
      connection->upgraded = true;
      ::lws_set_timeout(wsi, NO_PENDING_TIMEOUT, 0);
      return 0;
    case LWS_CALLBACK_RECEIVE:
      return receiveFrame(wsi, *connection, static_cast<const char*>(in), len);
    case LWS_CALLBACK_SERVER_WRITEABLE:
      return writeFrame(wsi, *connection);
    case LWS_CALLBACK_WSI_DESTROY:
      forget(connection);
      return 0;
    default:
      return ::lws_callback_http_dummy(wsi, static_cast<lws_callback_reasons>(reason), nullptr, in,
                                       len);
  }
}

// Only the names of the page's files are looked at; the path of a request
// never reaches the file system.
int WebListener::serveRequest(lws* wsi, WebConnection& connection, std::string_view path) {
  // Only GET finds a page; other methods end in the 404 below.
  bool get = ::lws_hdr_total_length(wsi, WSI_TOKEN_GET_URI) > 0;
  const PageFile* found = nullptr;
  for (const PageFile& file : kPageFiles)
    if (get && path == file.path) found = &file;
  if (found == nullptr) {
    if (::lws_return_http_status(wsi, HTTP_STATUS_NOT_FOUND, nullptr) != 0) return -1;
    return ::lws_http_transaction_completed(wsi) != 0 ? -1 : 0;
  }
  std::string file = settings_.pageDir + "/" + found->file;
  // Set before the call so that a completion event raised inside it has the last word. While it is
  // set, addPollFds() also waits for the socket to become writable.
  connection.serving = true;
  int rc = ::lws_serve_http_file(wsi, file.c_str(), found->type, kPageHeaders,
                                 static_cast<int>(sizeof kPageHeaders - 1));
  if (rc < 0) return -1;
  if (rc > 0) connection.serving = false;
  return 0;
}

// A WebSocket only at "/ws", and only for the board's own page or one that
// #WEB_ORIGIN names: another site's page must not call out through a
// visitor's browser.
bool WebListener::upgradeAllowed(lws* wsi) {
  bool websocket = sameIgnoringCase(header(wsi, WSI_TOKEN_UPGRADE), "websocket");
  if (!websocket || header(wsi, WSI_TOKEN_GET_URI) != "/ws") {
    ::lws_return_http_status(wsi, HTTP_STATUS_NOT_FOUND, nullptr);
    return false;
  }
  if (!webOriginAllowed(header(wsi, WSI_TOKEN_ORIGIN), header(wsi, WSI_TOKEN_HOST),
                        settings_.origins)) {
    ::lws_return_http_status(wsi, HTTP_STATUS_FORBIDDEN, nullptr);
    return false;
  }
  return true;
}

int WebListener::receiveFrame(lws* wsi, WebConnection& connection, const char* bytes,
                              std::size_t size) {
  // Stores the close status and text; the -1 handed back through the callback then makes the
  // library close the connection with them.
  auto cut = [&](int status, const char* why) {
    ::lws_close_reason(wsi, static_cast<lws_close_status>(status),
                       reinterpret_cast<unsigned char*>(const_cast<char*>(why)), std::strlen(why));
    return -1;
  };
  if (::lws_is_first_fragment(wsi)) {
    connection.messageSize = 0;
    std::int64_t second = steadyMs() / 1000;
    // The count starts anew with each clock second: the 1000th frame in it still passes, the
    // 1001st ends the connection.
    if (second != connection.floodSecond) {
      connection.floodSecond = second;
      connection.floodFrames = 0;
    }
    if (++connection.floodFrames > kMaxFramesPerSecond) return cut(kClosePolicy, "too many frames");
  }
  connection.messageSize += size;
  // Counts what is still to come of this frame, so an oversized one is refused at its first piece:
  // 4096 bytes here with 70000 to follow make 74096, above 65536.
  if (connection.messageSize + ::lws_remaining_packet_payload(wsi) > kMaxMessage)
    return cut(kCloseTooBig, "message too large");
  if (connection.closing) return 0;
  connection.in.append(bytes, size);
  // Tested after the append, so `in` may overshoot: 16000 bytes plus a piece of 4096 make 20096
  // before reading stops. Nothing is lost.
  if (connection.in.size() >= kInLimit && !connection.readingStopped) {
    connection.readingStopped = true;
    ::lws_rx_flow_control(wsi, 0);
  }
  return 0;
}

// Sends one frame per writable event. With 40000 bytes queued and the call closing, three events
// send 16384, 16384 and 7232 bytes, and a fourth sends the close frame.
int WebListener::writeFrame(lws* wsi, WebConnection& connection) {
  if (!connection.out.empty()) {
    std::size_t size = std::min(connection.out.size(), kFrameChunk);
    // The library writes the frame header into the LWS_PRE bytes ahead of the payload. The frame
    // is binary because a chunk may end in the middle of a UTF-8 character, which a text frame
    // must not.
    std::vector<unsigned char> frame(LWS_PRE + size);
    std::memcpy(frame.data() + LWS_PRE, connection.out.data(), size);
    if (::lws_write(wsi, frame.data() + LWS_PRE, size, LWS_WRITE_BINARY) < static_cast<int>(size))
      return -1;
    connection.out.erase(0, size);
    if (!connection.out.empty() || connection.closing) ::lws_callback_on_writable(wsi);
    return 0;
  }
  if (!connection.closing) return 0;
  ::lws_close_reason(wsi, static_cast<lws_close_status>(connection.closeStatus),
                     reinterpret_cast<unsigned char*>(connection.closeReason.data()),
                     connection.closeReason.size());
  return -1;
}

}  // namespace varx
