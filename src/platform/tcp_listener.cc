/*
 * Opens the non-blocking TCP socket that callers connect to, and holds the address and
 * socket-option helpers that dialling out uses too. listen() splits and resolves the address
 * before it binds, and accept() then takes one queued caller per call, tunes the socket and hands
 * over its descriptor, which the receiver must close. The listener itself owns just fd_, where -1
 * means not listening.
 */
#include "platform/tcp_listener.h"

#include <arpa/inet.h>
#include <netdb.h>
#include <netinet/in.h>
#include <netinet/tcp.h>
#include <sys/socket.h>
#include <unistd.h>

#include <cctype>
#include <cerrno>
#include <cstdio>
#include <cstring>

namespace varx {

// The host is written before the port is checked, so after a false result it may already have
// changed, while the port has not.
bool splitHostPort(std::string_view address, std::string& host, std::string& port, bool listening) {
  std::string_view portText = "23";
  if (!address.empty() && address.front() == '[') {
    std::size_t close = address.find(']');
    if (close == std::string_view::npos) return false;
    host = std::string(address.substr(1, close - 1));
    std::string_view rest = address.substr(close + 1);
    if (!rest.empty()) {
      if (rest.front() != ':') return false;
      portText = rest.substr(1);
    }
  } else {
    std::size_t colon = address.rfind(':');
    // Without a colon, rfind gives npos and substr then takes the whole text as the host.
    host = std::string(address.substr(0, colon));
    if (colon != std::string_view::npos) portText = address.substr(colon + 1);
  }
  // Five digits at most keep the value at or below 99999, so the sum below cannot overflow;
  // "65536" passes here and fails the range check.
  if (host.empty() || portText.empty() || portText.size() > 5) return false;
  long value = 0;
  for (char c : portText) {
    if (!std::isdigit(static_cast<unsigned char>(c))) return false;
    value = value * 10 + (c - '0');
  }
  if (value < (listening ? 0 : 1) || value > 65535) return false;
  port = std::string(portText);
  return true;
}

bool wouldBlock() {
  return errno == EAGAIN || errno == EWOULDBLOCK || errno == EINTR;
}

void tuneSocket(int fd) {
  int on = 1;
  ::setsockopt(fd, IPPROTO_TCP, TCP_NODELAY, &on, sizeof on);
  // A caller who vanishes without a word is noticed within about two
  // minutes, also while output is stuck behind a closed window.
  ::setsockopt(fd, SOL_SOCKET, SO_KEEPALIVE, &on, sizeof on);
  // Seconds: 60 of silence, then 6 probes 10 apart, makes 60 + 6 * 10 = 120.
  int idle = 60, interval = 10, count = 6;
  ::setsockopt(fd, IPPROTO_TCP, TCP_KEEPIDLE, &idle, sizeof idle);
  ::setsockopt(fd, IPPROTO_TCP, TCP_KEEPINTVL, &interval, sizeof interval);
  ::setsockopt(fd, IPPROTO_TCP, TCP_KEEPCNT, &count, sizeof count);
  // Milliseconds, the same two minutes, for sent data that stays unacknowledged.
  unsigned timeout = 120000;
  ::setsockopt(fd, IPPROTO_TCP, TCP_USER_TIMEOUT, &timeout, sizeof timeout);
}

TcpListener::~TcpListener() {
  if (fd_ >= 0) ::close(fd_);
}

bool TcpListener::listen(const std::string& address, std::string& error) {
  std::string host, port;
  if (!splitHostPort(address, host, port, true)) {
    error = "\"" + address + "\" is not a HOST:PORT address";
    return false;
  }
  addrinfo hints{};
  hints.ai_family = AF_UNSPEC;
  hints.ai_socktype = SOCK_STREAM;
  hints.ai_flags = AI_PASSIVE | AI_NUMERICSERV;
  addrinfo* found = nullptr;
  if (int rc = ::getaddrinfo(host.c_str(), port.c_str(), &hints, &found); rc != 0) {
    error = "no address " + address + ": " + ::gai_strerror(rc);
    return false;
  }
  int fd = ::socket(found->ai_family, found->ai_socktype | SOCK_NONBLOCK | SOCK_CLOEXEC, 0);
  int on = 1;
  // Lets the port be bound again while connections of an earlier run are still in TIME_WAIT.
  if (fd >= 0) ::setsockopt(fd, SOL_SOCKET, SO_REUSEADDR, &on, sizeof on);
  bool ok = fd >= 0 && ::bind(fd, found->ai_addr, found->ai_addrlen) == 0 && ::listen(fd, 8) == 0;
  ::freeaddrinfo(found);
  if (ok) {
    // Set only once bind and listen have succeeded, so isOpen() means that callers can connect.
    fd_ = fd;
    return true;
  }
  error = "listening on " + address + " failed: " + std::strerror(errno);
  if (fd >= 0) ::close(fd);
  return false;
}

int TcpListener::accept(std::string* peer) {
  if (fd_ < 0) return -1;
  sockaddr_storage address{};
  socklen_t size = sizeof address;
  // On Linux an accepted socket does not inherit the listener's non-blocking mode, so the flags
  // are given again.
  int fd =
      ::accept4(fd_, reinterpret_cast<sockaddr*>(&address), &size, SOCK_NONBLOCK | SOCK_CLOEXEC);
  if (fd < 0) return fd;
  tuneSocket(fd);
  if (peer != nullptr) *peer = addressText(&address);
  return fd;
}

std::string addressText(const void* sockaddr) {
  const auto* address = static_cast<const sockaddr_storage*>(sockaddr);
  char host[INET6_ADDRSTRLEN] = "?";
  // The 16 extra bytes hold the brackets, the colon and a port of up to five digits.
  char text[INET6_ADDRSTRLEN + 16];
  if (address->ss_family == AF_INET6) {
    const auto* v6 = reinterpret_cast<const sockaddr_in6*>(address);
    ::inet_ntop(AF_INET6, &v6->sin6_addr, host, sizeof host);
    std::snprintf(text, sizeof text, "[%s]:%u", host, ntohs(v6->sin6_port));
  } else {
    const auto* v4 = reinterpret_cast<const sockaddr_in*>(address);
    ::inet_ntop(AF_INET, &v4->sin_addr, host, sizeof host);
    std::snprintf(text, sizeof text, "%s:%u", host, ntohs(v4->sin_port));
  }
  return text;
}

int TcpListener::boundPort() const {
  sockaddr_storage address{};
  socklen_t size = sizeof address;
  // 0 stands for no port: not listening, or the address could not be read.
  if (fd_ < 0 || ::getsockname(fd_, reinterpret_cast<sockaddr*>(&address), &size) != 0) return 0;
  if (address.ss_family == AF_INET6)
    return ntohs(reinterpret_cast<sockaddr_in6*>(&address)->sin6_port);
  return ntohs(reinterpret_cast<sockaddr_in*>(&address)->sin_port);
}

}  // namespace varx
