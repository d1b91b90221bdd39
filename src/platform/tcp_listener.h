// The sockets of the TCP modem: the address callers connect to, and the
// options every call's socket gets.
#pragma once

#include <string>
#include <string_view>

namespace varx {

// Splits "host:port", "[v6 address]:port" or "host" (port 23) into its parts;
// false when the port is not a number from 1 to 65535 (0, "any", too when
// `listening`) or the host is empty.
bool splitHostPort(std::string_view address, std::string& host, std::string& port,
                   bool listening = false);

// A listening socket, non-blocking.
class TcpListener {
 public:
  TcpListener() = default;
  ~TcpListener();
  TcpListener(const TcpListener&) = delete;
  TcpListener& operator=(const TcpListener&) = delete;

  // False, with `error` saying why, when nothing listens on `address`.
  bool listen(const std::string& address, std::string& error);
  bool isOpen() const { return fd_ >= 0; }
  int fd() const { return fd_; }
  // The socket of a caller waiting in the queue, tuned for a call; -1 when
  // nobody waits. `peer` gets the caller's address.
  int accept(std::string* peer = nullptr);
  // The port listened on (useful when it was asked for port 0).
  int boundPort() const;

 private:
  int fd_ = -1;
};

// Gives a call's socket its options: no delay for small writes, and a
// vanished caller noticed within minutes.
void tuneSocket(int fd);

// A socket address as host:port ([v6]:port).
std::string addressText(const void* sockaddr);

// The last socket call failed only for the moment (EAGAIN, EINTR).
bool wouldBlock();

}  // namespace varx
