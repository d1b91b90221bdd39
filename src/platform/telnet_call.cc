/*
 * Carries one call over a TCP socket, with or without telnet. What receive reads goes through
 * libtelnet, which calls telnetEvent; from there the caller's bytes reach `data` by way of
 * takeData, and window size and character set end up in `facts`. What the board sends is encoded
 * into `wire`, where libtelnet's own replies join it in order, and writeOut passes it on as the
 * socket accepts it. Without telnet, `telnet` stays null and bytes skip the library both ways. A
 * call ends with startClosing, then drainClosing until it returns true.
 */
#include "platform/telnet_call.h"

#include <sys/socket.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>

// libtelnet's header uses size_t without including its definition.
#include <libtelnet.h>

#include "platform/tcp_listener.h"
#include "platform/text.h"

namespace varx {

namespace {

// Recoverable telnet errors tolerated before the caller is hung up.
constexpr int kMaxTelnetWarnings = 32;

// RFC 2066, which libtelnet has no names for.
constexpr unsigned char kOptCharset = 42;
constexpr char kCharsetRequest = 1, kCharsetAccepted = 2, kCharsetRejected = 3;
// What the board offers, best first.
constexpr std::string_view kCharsetOffer = "\x01;UTF-8;IBM437";

// Each row gives an option, whether this side will use it, and whether the far end may. Here the
// board echoes and the caller does not; libtelnet reads up to the -1.
const telnet_telopt_t kAnswerOptions[] = {
    {TELNET_TELOPT_ECHO, TELNET_WILL, TELNET_DONT},
    {TELNET_TELOPT_SGA, TELNET_WILL, TELNET_DO},
    {TELNET_TELOPT_BINARY, TELNET_WILL, TELNET_DO},
    {TELNET_TELOPT_NAWS, TELNET_WONT, TELNET_DO},
    {-1, 0, 0},
};
const telnet_telopt_t kAnswerWithCharsetOptions[] = {
    {TELNET_TELOPT_ECHO, TELNET_WILL, TELNET_DONT}, {TELNET_TELOPT_SGA, TELNET_WILL, TELNET_DO},
    {TELNET_TELOPT_BINARY, TELNET_WILL, TELNET_DO}, {TELNET_TELOPT_NAWS, TELNET_WONT, TELNET_DO},
    {kOptCharset, TELNET_WILL, TELNET_DO},          {-1, 0, 0},
};
// The echo is the other way round from an answered call: the far board echoes what is typed here.
const telnet_telopt_t kDialOptions[] = {
    {TELNET_TELOPT_ECHO, TELNET_WONT, TELNET_DO},
    {TELNET_TELOPT_SGA, TELNET_WILL, TELNET_DO},
    {TELNET_TELOPT_BINARY, TELNET_WILL, TELNET_DO},
    {-1, 0, 0},
};

// DO and DONT concern what this side sends, WILL and WONT what the far end sends; hence one pair
// sets sendBinary and the other receiveBinary.
void telnetEvent(telnet_t*, telnet_event_t* ev, void* user) {
  auto* call = static_cast<TelnetCall*>(user);
  switch (ev->type) {
    case TELNET_EV_DATA:
      call->takeData(ev->data.buffer, ev->data.size);
      break;
    case TELNET_EV_SEND:
      call->wire.append(ev->data.buffer, ev->data.size);
      break;
    case TELNET_EV_DO:
    case TELNET_EV_DONT:
      if (ev->neg.telopt == TELNET_TELOPT_BINARY) call->sendBinary = ev->type == TELNET_EV_DO;
      if (ev->type == TELNET_EV_DO) call->optionAgreed(ev->neg.telopt);
      break;
    case TELNET_EV_WILL:
    case TELNET_EV_WONT:
      if (ev->neg.telopt == TELNET_TELOPT_BINARY) call->receiveBinary = ev->type == TELNET_EV_WILL;
      break;
    case TELNET_EV_SUBNEGOTIATION:
      call->takeSubnegotiation(ev->sub.telopt, std::string_view(ev->sub.buffer, ev->sub.size));
      break;
    case TELNET_EV_WARNING:
      // The 33rd warning marks the call as failed, and receive then reports it gone.
      if (++call->warnings > kMaxTelnetWarnings) call->failed = true;
      break;
    case TELNET_EV_ERROR:
      call->failed = true;
      break;
    default:
      break;
  }
}

bool namesUtf8(std::string_view name) {
  return sameIgnoringCase(name, "UTF-8") || sameIgnoringCase(name, "UTF8");
}

bool namesCp437(std::string_view name) {
  return sameIgnoringCase(name, "IBM437") || sameIgnoringCase(name, "CP437");
}

}  // namespace

TelnetCall::TelnetCall(int socket, bool useTelnet, bool answering, CharsetChoice charset)
    : fd_(socket), answering_(answering), charsetChoice_(charset) {
  facts.kind = CallKind::kTelnet;
  if (charset == CharsetChoice::kUtf8) facts.charset = Charset::kUtf8;
  if (!useTelnet) return;
  const telnet_telopt_t* options = kDialOptions;
  if (answering)
    options = charset == CharsetChoice::kAuto ? kAnswerWithCharsetOptions : kAnswerOptions;
  // libtelnet keeps `this` for its events, so the object must stay where it is while the telnet
  // state lives.
  telnet = ::telnet_init(options, &telnetEvent, 0, this);
}

void TelnetCall::begin() {
  if (telnet == nullptr || !answering_) return;
  ::telnet_negotiate(telnet, TELNET_WILL, TELNET_TELOPT_ECHO);
  ::telnet_negotiate(telnet, TELNET_WILL, TELNET_TELOPT_SGA);
  ::telnet_negotiate(telnet, TELNET_DO, TELNET_TELOPT_SGA);
  ::telnet_negotiate(telnet, TELNET_WILL, TELNET_TELOPT_BINARY);
  ::telnet_negotiate(telnet, TELNET_DO, TELNET_TELOPT_BINARY);
  ::telnet_negotiate(telnet, TELNET_DO, TELNET_TELOPT_NAWS);
  // Offered only where the option table also lists it; the names follow in optionAgreed once the
  // caller agrees.
  if (charsetChoice_ == CharsetChoice::kAuto) ::telnet_negotiate(telnet, TELNET_WILL, kOptCharset);
}

TelnetCall::~TelnetCall() {
  if (telnet != nullptr) ::telnet_free(telnet);
  if (fd_ >= 0) ::close(fd_);
}

// `limit` must be above zero, since a recv of no bytes returns 0, which here means the far end has
// closed. With a limit of 100, 40 bytes give kAll, as the socket is empty for now, and 100 give
// kData, as more may wait.
TelnetCall::Read TelnetCall::receive(std::size_t limit) {
  char buffer[4096];
  std::size_t wanted = std::min(limit, sizeof buffer);
  ssize_t n = ::recv(fd_, buffer, wanted, 0);
  if (n == 0) return Read::kGone;
  if (n < 0) return wouldBlock() ? Read::kNothing : Read::kGone;
  takeWire(buffer, static_cast<std::size_t>(n));
  // Decoding can set `failed`, so it is tested only after takeWire.
  if (failed) return Read::kGone;
  return static_cast<std::size_t>(n) < wanted ? Read::kAll : Read::kData;
}

void TelnetCall::takeWire(const char* bytes, std::size_t size) {
  if (telnet != nullptr)
    ::telnet_recv(telnet, bytes, size);
  else
    data.append(bytes, size);
}

void TelnetCall::send(std::string_view bytes) {
  if (telnet == nullptr) {
    wire.append(bytes);
    return;
  }
  if (sendBinary) {
    sendData(bytes);
    return;
  }
  // Outside binary mode a carriage return alone travels as CR NUL.
  std::string text;
  text.reserve(bytes.size() + 16);
  while (!bytes.empty()) {
    std::size_t cr = bytes.find('\r');
    if (cr == std::string_view::npos) {
      text.append(bytes);
      break;
    }
    text.append(bytes.substr(0, cr + 1));
    // "a\rb" becomes "a\r\0b", while "\r\n" stays as it is. A CR at the very end counts as alone,
    // because what follows it is not known yet.
    if (cr + 1 == bytes.size() || bytes[cr + 1] != '\n') text += '\0';
    bytes.remove_prefix(cr + 1);
  }
  sendData(text);
}

// Data without an IAC goes to the wire as it is, which is all libtelnet's
// send would do with it (the board never starts its compression): the
// library is asked only where a byte must be doubled.
void TelnetCall::sendData(std::string_view bytes) {
  if (bytes.find(static_cast<char>(TELNET_IAC)) == std::string_view::npos)
    wire.append(bytes);
  else
    ::telnet_send(telnet, bytes.data(), bytes.size());
}

// False means the connection is lost. A full socket is no failure: the rest stays in `wire` from
// wireAt on for the next call.
bool TelnetCall::writeOut() {
  while (waiting() > 0) {
    // MSG_NOSIGNAL turns a write to a closed connection into an error instead of a SIGPIPE that
    // could end the program.
    ssize_t n = ::send(fd_, wire.data() + wireAt, waiting(), MSG_NOSIGNAL);
    if (n > 0) {
      wireAt += static_cast<std::size_t>(n);
    } else if (n < 0 && wouldBlock()) {
      // An interrupted send is tried again at once; a full socket ends the loop.
      if (errno != EINTR) break;
    } else {
      return false;
    }
  }
  if (wireAt == wire.size()) {
    wire.clear();
    wireAt = 0;
  }
  return true;
}

// Only the call of the moment: the next one starts with Enter folded again.
void TelnetCall::setTransparent(bool on) {
  transparent = on;
  // Otherwise a CR from before the switch could swallow the first byte after it.
  lastWasCr = false;
}

// The farewell goes straight to the socket, past the telnet encoding and ahead of anything unsent,
// which is dropped. Only the sending side is shut, so the far end can still read the farewell and
// close in turn.
void TelnetCall::startClosing(std::string_view farewell) {
  if (!farewell.empty()) {
    [[maybe_unused]] ssize_t ignored = ::send(fd_, farewell.data(), farewell.size(), MSG_NOSIGNAL);
  }
  wire.clear();
  wireAt = 0;
  ::shutdown(fd_, SHUT_WR);
}

// True once the far end has closed or the connection has failed. Input is read and thrown away
// because closing a socket with unread data can reset the connection and lose the farewell. One
// call reads at most 16 times 4096 bytes, so a caller who keeps sending cannot hold up the modem.
bool TelnetCall::drainClosing() {
  char buffer[4096];
  ssize_t n;
  int reads = 0;
  while ((n = ::recv(fd_, buffer, sizeof buffer, 0)) > 0 && ++reads < 16) {
  }
  return n == 0 || (n < 0 && !wouldBlock());
}

void TelnetCall::takeData(const char* bytes, std::size_t size) {
  for (std::size_t i = 0; i < size; ++i) {
    char c = bytes[i];
    bool keepsLineFeeds = transparent || !answering_;
    // For a caller's Enter, an LF or NUL after the CR is dropped; when line feeds are kept, only
    // the NUL is, and only outside binary mode.
    bool folded = keepsLineFeeds ? c == '\0' && !receiveBinary : c == '\n' || c == '\0';
    if (lastWasCr && folded) {
      // Only one byte is folded into each CR: "\r\n\n" gives "\r\n". The flag outlives the call,
      // so a pair split over two reads folds as well.
      lastWasCr = false;
      continue;
    }
    lastWasCr = c == '\r';
    data += c;
  }
}

void TelnetCall::optionAgreed(unsigned char option) {
  if (option != kOptCharset || charsetAsked_ || telnet == nullptr) return;
  // Makes the offer go out once, and tells takeCharset that a request from the client has crossed
  // it.
  charsetAsked_ = true;
  ::telnet_subnegotiation(telnet, kOptCharset, kCharsetOffer.data(), kCharsetOffer.size());
}

void TelnetCall::takeSubnegotiation(unsigned char option, std::string_view bytes) {
  if (option == TELNET_TELOPT_NAWS) takeWindowSize(bytes);
  if (option == kOptCharset && charsetChoice_ == CharsetChoice::kAuto) takeCharset(bytes);
}

// Width and height, two bytes each; anything else is not a window size.
void TelnetCall::takeWindowSize(std::string_view bytes) {
  if (bytes.size() != 4) return;
  // The cast keeps bytes above 127 positive: 0, 132, 0, 50 is 132 columns by 50 rows.
  auto byte = [&](int i) { return static_cast<std::uint8_t>(bytes[i]); };
  facts.columns = byte(0) << 8 | byte(1);
  facts.rows = byte(2) << 8 | byte(3);
  ++facts.windowChanges;
}

void TelnetCall::takeCharset(std::string_view bytes) {
  if (bytes.empty()) return;
  std::string_view rest = bytes.substr(1);
  switch (bytes[0]) {
    case kCharsetAccepted:
      // The offer holds just two names, so an accepted name other than UTF-8 means code page 437.
      facts.charset = namesUtf8(rest) ? Charset::kUtf8 : Charset::kCp437;
      break;
    case kCharsetRejected:
      facts.charset = Charset::kCp437;
      break;
    case kCharsetRequest:
      // When both sides asked at once, the client answers the board's.
      if (!charsetAsked_) answerCharsetRequest(rest);
      break;
    default:
      break;
  }
}

// The client's offer: an optional "[TTABLE ]" version, a separator, and the
// names separated by it.
void TelnetCall::answerCharsetRequest(std::string_view offer) {
  constexpr std::string_view kTable = "[TTABLE ]";
  if (offer.substr(0, kTable.size()) == kTable)
    offer.remove_prefix(std::min(offer.size(), kTable.size() + 1));
  if (offer.size() < 2) return;
  char separator = offer[0];
  std::string_view chosen;
  for (std::size_t at = 1; at <= offer.size();) {
    // The last name has no separator after it; the minimum turns "not found" into the end of the
    // offer.
    std::size_t end = std::min(offer.find(separator, at), offer.size());
    std::string_view name = offer.substr(at, end - at);
    if (namesUtf8(name)) {
      chosen = name;
      break;
    }
    if (chosen.empty() && namesCp437(name)) chosen = name;
    at = end + 1;
  }
  std::string reply(1, chosen.empty() ? kCharsetRejected : kCharsetAccepted);
  // The name goes back in the client's own spelling, such as "utf8".
  reply += chosen;
  ::telnet_subnegotiation(telnet, kOptCharset, reply.data(), reply.size());
  if (!chosen.empty()) facts.charset = namesUtf8(chosen) ? Charset::kUtf8 : Charset::kCp437;
}

}  // namespace varx
