#include "platform/telnet_call.h"

#include <sys/socket.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>

// libtelnet's header uses size_t without including its definition.
#include <libtelnet.h>

#include "platform/tcp_listener.h"

namespace varx {

namespace {

// Recoverable telnet errors tolerated before the caller is hung up.
constexpr int kMaxTelnetWarnings = 32;

const telnet_telopt_t kAnswerOptions[] = {
    {TELNET_TELOPT_ECHO, TELNET_WILL, TELNET_DONT},
    {TELNET_TELOPT_SGA, TELNET_WILL, TELNET_DO},
    {TELNET_TELOPT_BINARY, TELNET_WILL, TELNET_DO},
    {-1, 0, 0},
};
const telnet_telopt_t kDialOptions[] = {
    {TELNET_TELOPT_ECHO, TELNET_WONT, TELNET_DO},
    {TELNET_TELOPT_SGA, TELNET_WILL, TELNET_DO},
    {TELNET_TELOPT_BINARY, TELNET_WILL, TELNET_DO},
    {-1, 0, 0},
};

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
      break;
    case TELNET_EV_WILL:
    case TELNET_EV_WONT:
      if (ev->neg.telopt == TELNET_TELOPT_BINARY) call->receiveBinary = ev->type == TELNET_EV_WILL;
      break;
    case TELNET_EV_WARNING:
      if (++call->warnings > kMaxTelnetWarnings) call->failed = true;
      break;
    case TELNET_EV_ERROR:
      call->failed = true;
      break;
    default:
      break;
  }
}

}  // namespace

TelnetCall::TelnetCall(int socket, bool useTelnet, bool answering) : fd(socket) {
  if (!useTelnet) return;
  telnet = ::telnet_init(answering ? kAnswerOptions : kDialOptions, &telnetEvent, 0, this);
  if (telnet == nullptr || !answering) return;
  ::telnet_negotiate(telnet, TELNET_WILL, TELNET_TELOPT_ECHO);
  ::telnet_negotiate(telnet, TELNET_WILL, TELNET_TELOPT_SGA);
  ::telnet_negotiate(telnet, TELNET_DO, TELNET_TELOPT_SGA);
  ::telnet_negotiate(telnet, TELNET_WILL, TELNET_TELOPT_BINARY);
  ::telnet_negotiate(telnet, TELNET_DO, TELNET_TELOPT_BINARY);
}

TelnetCall::~TelnetCall() {
  if (telnet != nullptr) ::telnet_free(telnet);
  if (fd >= 0) ::close(fd);
}

int TelnetCall::release() {
  int out = fd;
  fd = -1;
  return out;
}

TelnetCall::Read TelnetCall::receive(std::size_t limit) {
  char buffer[4096];
  std::size_t wanted = std::min(limit, sizeof buffer);
  ssize_t n = ::recv(fd, buffer, wanted, 0);
  if (n == 0) return Read::kGone;
  if (n < 0) return wouldBlock() ? Read::kNothing : Read::kGone;
  if (telnet != nullptr)
    ::telnet_recv(telnet, buffer, static_cast<std::size_t>(n));
  else
    data.append(buffer, static_cast<std::size_t>(n));
  if (failed) return Read::kGone;
  return static_cast<std::size_t>(n) < wanted ? Read::kAll : Read::kData;
}

void TelnetCall::send(std::string_view bytes) {
  if (telnet == nullptr) {
    wire.append(bytes);
    return;
  }
  // Outside binary mode a carriage return alone travels as CR NUL.
  std::string text;
  text.reserve(bytes.size() + 16);
  for (std::size_t i = 0; i < bytes.size(); ++i) {
    text += bytes[i];
    if (bytes[i] == '\r' && !sendBinary && (i + 1 == bytes.size() || bytes[i + 1] != '\n'))
      text += '\0';
  }
  ::telnet_send(telnet, text.data(), text.size());
}

bool TelnetCall::writeOut() {
  while (waiting() > 0) {
    ssize_t n = ::send(fd, wire.data() + wireAt, waiting(), MSG_NOSIGNAL);
    if (n > 0) {
      wireAt += static_cast<std::size_t>(n);
    } else if (n < 0 && wouldBlock()) {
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

void TelnetCall::takeData(const char* bytes, std::size_t size) {
  for (std::size_t i = 0; i < size; ++i) {
    char c = bytes[i];
    bool folded = transparent ? c == '\0' && !receiveBinary : c == '\n' || c == '\0';
    if (lastWasCr && folded) {
      lastWasCr = false;
      continue;
    }
    lastWasCr = c == '\r';
    data += c;
  }
}

}  // namespace varx
