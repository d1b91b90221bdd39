// A caller speaking telnet over loopback, with its own small decoder so
// that the modem's telnet library is checked from outside; and a free
// loopback port. Used by the tests and the benchmarks alike.
#pragma once

#include <arpa/inet.h>
#include <fcntl.h>
#include <netinet/in.h>
#include <netinet/tcp.h>
#include <poll.h>
#include <sys/file.h>
#include <sys/socket.h>
#include <unistd.h>

#include <chrono>
#include <cstdint>
#include <filesystem>
#include <random>
#include <set>
#include <string>
#include <string_view>
#include <utility>

namespace varx::test {

inline constexpr std::uint8_t kIac = 255, kDont = 254, kDo = 253, kWont = 252, kWill = 251,
                              kSb = 250, kSe = 240;
inline constexpr std::uint8_t kOptBinary = 0, kOptEcho = 1, kOptSga = 3;

inline std::int64_t steadyMillis() {
  using namespace std::chrono;
  return duration_cast<milliseconds>(steady_clock::now().time_since_epoch()).count();
}

// A loopback port below the range the system hands out for outgoing
// connections, so that no other test's connection takes it meanwhile. Tests
// run side by side in their own processes: each port handed out is claimed
// by a lock file that this process holds until it ends, so no two tests are
// given the same port however close together they ask.
inline int quietPort() {
  static const std::filesystem::path claims =
      std::filesystem::temp_directory_path() / "varx-test-ports";
  std::error_code ignored;
  std::filesystem::create_directories(claims, ignored);
  std::random_device seed;
  std::mt19937 draw(seed());
  std::uniform_int_distribution<int> ports(20000, 31999);
  for (;;) {
    int port = ports(draw);
    std::string claim = (claims / std::to_string(port)).string();
    int lock = ::open(claim.c_str(), O_RDWR | O_CREAT | O_CLOEXEC, 0666);
    if (lock < 0) continue;
    if (::flock(lock, LOCK_EX | LOCK_NB) != 0) {
      ::close(lock);
      continue;
    }
    int fd = ::socket(AF_INET, SOCK_STREAM, 0);
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_port = htons(static_cast<std::uint16_t>(port));
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    bool free = ::bind(fd, reinterpret_cast<sockaddr*>(&address), sizeof address) == 0;
    ::close(fd);
    if (free) return port;  // the lock stays held: the port is this test's
    ::close(lock);
  }
}

class TelnetPeer {
 public:
  TelnetPeer() = default;
  explicit TelnetPeer(int fd) : fd_(fd) {}
  virtual ~TelnetPeer() { closeSocket(); }
  TelnetPeer(const TelnetPeer&) = delete;
  TelnetPeer& operator=(const TelnetPeer&) = delete;

  // Agree to every option the far side asks about (a client that wants
  // binary mode), or refuse them all.
  bool agree = true;
  // The caller's data, telnet commands removed and IAC IAC undone.
  std::string data;
  // Every byte as it came off the wire.
  std::string wire;
  // The negotiations received, as (command, option).
  std::set<std::pair<int, int>> negotiations;
  bool closedByFarSide = false;

  virtual bool connect(int port) {
    closeSocket();
    fd_ = ::socket(AF_INET, SOCK_STREAM, 0);
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_port = htons(static_cast<std::uint16_t>(port));
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    if (::connect(fd_, reinterpret_cast<sockaddr*>(&address), sizeof address) != 0) return false;
    // Keys go out one by one, as a person types them.
    int on = 1;
    ::setsockopt(fd_, IPPROTO_TCP, TCP_NODELAY, &on, sizeof on);
    return true;
  }
  int fd() const { return fd_; }

  virtual void close() { closeSocket(); }
  // Sends bytes as they are: telnet commands must be written out.
  void sendRaw(std::string_view bytes) {
    if (fd_ >= 0 && !bytes.empty()) ::send(fd_, bytes.data(), bytes.size(), MSG_NOSIGNAL);
  }
  // Sends data, doubling IAC.
  virtual void type(std::string_view text) {
    std::string out;
    for (char c : text) {
      out += c;
      if (static_cast<std::uint8_t>(c) == kIac) out += c;
    }
    sendRaw(out);
  }

  // Reads until `text` has come in the data, at most `ms`.
  bool waitFor(std::string_view text, int ms, std::size_t from = 0) {
    std::int64_t deadline = steadyMillis() + ms;
    while (data.find(text, from) == std::string::npos) {
      if (closedByFarSide || steadyMillis() >= deadline) return false;
      readFor(static_cast<int>(deadline - steadyMillis()));
    }
    return true;
  }
  bool waitWire(std::string_view bytes, int ms) {
    std::int64_t deadline = steadyMillis() + ms;
    while (wire.find(bytes) == std::string::npos) {
      if (closedByFarSide || steadyMillis() >= deadline) return false;
      readFor(static_cast<int>(deadline - steadyMillis()));
    }
    return true;
  }
  // Reads until the far side closes, at most `ms`.
  bool waitClosed(int ms) {
    std::int64_t deadline = steadyMillis() + ms;
    while (!closedByFarSide && steadyMillis() < deadline)
      readFor(static_cast<int>(deadline - steadyMillis()));
    return closedByFarSide;
  }
  // One poll of at most `ms`, and whatever it brought.
  virtual void readFor(int ms) {
    if (fd_ < 0 || closedByFarSide) return;
    pollfd p{fd_, POLLIN, 0};
    if (::poll(&p, 1, ms < 0 ? 0 : ms > 50 ? 50 : ms) <= 0) return;
    char buffer[8192];
    ssize_t n = ::recv(fd_, buffer, sizeof buffer, 0);
    if (n <= 0) {
      closedByFarSide = true;
      return;
    }
    for (ssize_t i = 0; i < n; ++i) decode(static_cast<std::uint8_t>(buffer[i]));
  }

 protected:
  void closeSocket() {
    if (fd_ >= 0) ::close(fd_);
    fd_ = -1;
  }
  int fd_ = -1;

 private:
  void decode(std::uint8_t b) {
    wire += static_cast<char>(b);
    switch (state_) {
      case State::kData:
        if (b == kIac)
          state_ = State::kIac;
        else
          data += static_cast<char>(b);
        return;
      case State::kIac:
        if (b == kIac) {
          data += static_cast<char>(b);
          state_ = State::kData;
        } else if (b >= kWill && b <= kDont) {
          command_ = b;
          state_ = State::kOption;
        } else {
          state_ = b == kSb ? State::kSub : State::kData;
        }
        return;
      case State::kOption:
        negotiations.insert({command_, b});
        answer(command_, b);
        state_ = State::kData;
        return;
      case State::kSub:
        if (b == kIac) state_ = State::kSubIac;
        return;
      case State::kSubIac:
        state_ = b == kSe ? State::kData : State::kSub;
        return;
    }
  }
  void answer(std::uint8_t command, std::uint8_t option) {
    if (!answered_.insert({command, option}).second) return;
    std::uint8_t reply;
    if (command == kWill)
      reply = agree ? kDo : kDont;
    else if (command == kDo)
      reply = agree ? kWill : kWont;
    else
      return;
    char bytes[3] = {static_cast<char>(kIac), static_cast<char>(reply), static_cast<char>(option)};
    sendRaw(std::string_view(bytes, 3));
  }

  enum class State { kData, kIac, kOption, kSub, kSubIac };
  State state_ = State::kData;
  std::uint8_t command_ = 0;
  std::set<std::pair<int, int>> answered_;
};

}  // namespace varx::test
