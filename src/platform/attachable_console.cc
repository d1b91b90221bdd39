#include "platform/attachable_console.h"

#include <poll.h>
#include <sys/epoll.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <unistd.h>

#include <cerrno>
#include <cstdint>
#include <cstring>
#include <ctime>

#include "platform/ansi_renderer.h"
#include "platform/terminal_keys.h"

namespace varx {

namespace {
// How long a stalled terminal may hold up the board before it is detached.
constexpr int kStalledTerminalMs = 500;
constexpr std::int64_t kLongAgo = -1'000'000;

// The board asks for a key between every two words of its output; the
// sockets are looked at again only after the board has waited on them, or
// a millisecond later, which saves output two system calls a word. The
// coarse clock costs a fraction of the precise one.
std::int64_t coarseMicros() {
  timespec now{};
  ::clock_gettime(CLOCK_MONOTONIC_COARSE, &now);
  return static_cast<std::int64_t>(now.tv_sec) * 1'000'000 + now.tv_nsec / 1000;
}

class AttachableConsole final : public Console {
 public:
  AttachableConsole(int listenFd, int epollFd, std::string path)
      : listenFd_(listenFd), epollFd_(epollFd), path_(std::move(path)) {}
  ~AttachableConsole() override;
  AttachableConsole(const AttachableConsole&) = delete;
  AttachableConsole& operator=(const AttachableConsole&) = delete;

  bool keyWaiting() override;
  PcKey readKey() override;
  void refresh() override;
  // One descriptor for both the socket and the attached terminal: the epoll
  // set is readable whenever either is. The board is about to wait on it:
  // after the wait the sockets are worth a look at once.
  int pollFd() const override {
    lookedAt_ = kLongAgo;
    return epollFd_;
  }
  void resume() override { renderer_.invalidate(); }

 private:
  void serve();
  void acceptTerminals();
  void attach(int fd);
  void detach();
  void send(std::string_view bytes);

  int listenFd_;
  int epollFd_;
  std::string path_;
  int terminalFd_ = -1;
  // When keyWaiting last looked at the sockets (coarse microseconds).
  mutable std::int64_t lookedAt_ = kLongAgo;
  AnsiRenderer renderer_;
  TerminalKeyDecoder decoder_;
};

AttachableConsole::~AttachableConsole() {
  if (terminalFd_ >= 0) send(kAnsiLeaveScreen);
  detach();
  ::close(listenFd_);
  ::close(epollFd_);
  ::unlink(path_.c_str());
}

bool peerIsOurUser(int fd) {
  ucred peer{};
  socklen_t length = sizeof peer;
  if (::getsockopt(fd, SOL_SOCKET, SO_PEERCRED, &peer, &length) != 0) return false;
  return peer.uid == ::geteuid() || peer.uid == 0;
}

void writeAll(int fd, std::string_view bytes) {
  while (!bytes.empty()) {
    ssize_t written = ::send(fd, bytes.data(), bytes.size(), MSG_NOSIGNAL);
    if (written <= 0) return;
    bytes.remove_prefix(static_cast<std::size_t>(written));
  }
}

void AttachableConsole::serve() {
  // One look settles the epoll set's ready list; then take what came.
  epoll_event events[2];
  ::epoll_wait(epollFd_, events, 2, 0);
  acceptTerminals();
  if (terminalFd_ >= 0 && !decoder_.keyWaiting() &&
      readTerminalKeys(terminalFd_, decoder_) == TerminalRead::kGone)
    detach();
}

void AttachableConsole::acceptTerminals() {
  for (;;) {
    int fd = ::accept4(listenFd_, nullptr, nullptr, SOCK_NONBLOCK | SOCK_CLOEXEC);
    if (fd < 0) return;
    if (!peerIsOurUser(fd)) {
      ::close(fd);
    } else if (terminalFd_ >= 0) {
      writeAll(fd, kConsoleInUse);
      ::close(fd);
    } else {
      attach(fd);
    }
  }
}

void AttachableConsole::attach(int fd) {
  epoll_event event{};
  event.events = EPOLLIN;
  event.data.fd = fd;
  if (::epoll_ctl(epollFd_, EPOLL_CTL_ADD, fd, &event) != 0) {
    ::close(fd);
    return;
  }
  terminalFd_ = fd;
  decoder_ = TerminalKeyDecoder{};
  renderer_.invalidate();
  send(kAnsiEnterScreen);
  refresh();
}

void AttachableConsole::detach() {
  if (terminalFd_ < 0) return;
  ::epoll_ctl(epollFd_, EPOLL_CTL_DEL, terminalFd_, nullptr);
  ::close(terminalFd_);
  terminalFd_ = -1;
}

bool AttachableConsole::keyWaiting() {
  if (!decoder_.keyWaiting()) {
    // Without a terminal no key can come: one that asks to attach is taken
    // once the board has waited on the socket, with no clock in between.
    if (terminalFd_ < 0 && lookedAt_ != kLongAgo) return false;
    std::int64_t now = coarseMicros();
    if (now - lookedAt_ < 1000) return false;
    lookedAt_ = now;
    serve();
  }
  return decoder_.keyWaiting();
}

PcKey AttachableConsole::readKey() {
  if (!decoder_.keyWaiting()) serve();
  PcKey key = decoder_.readKey();
  // Ctrl-C stands for the PC's Ctrl-Break, which the board takes as Enter.
  if (key.scan == 0 && key.ascii == 0x03) key.ascii = '\r';
  return key;
}

void AttachableConsole::refresh() {
  if (terminalFd_ >= 0) send(renderer_.render(screen()));
}

// A terminal that stops reading is detached rather than allowed to stall
// the board's caller.
void AttachableConsole::send(std::string_view bytes) {
  while (!bytes.empty() && terminalFd_ >= 0) {
    ssize_t written = ::send(terminalFd_, bytes.data(), bytes.size(), MSG_NOSIGNAL);
    if (written > 0) {
      bytes.remove_prefix(static_cast<std::size_t>(written));
      continue;
    }
    if (written < 0 && errno == EINTR) continue;
    pollfd ready{terminalFd_, POLLOUT, 0};
    if (written < 0 && errno == EAGAIN && ::poll(&ready, 1, kStalledTerminalMs) > 0) continue;
    detach();
  }
}

// Binds with no permission for anybody else from the first moment.
int listenPrivately(const std::string& path, std::string& error) {
  sockaddr_un address{};
  address.sun_family = AF_UNIX;
  if (path.size() >= sizeof address.sun_path) {
    error = "the path " + path + " is too long for a socket";
    return -1;
  }
  std::memcpy(address.sun_path, path.c_str(), path.size() + 1);
  int fd = ::socket(AF_UNIX, SOCK_STREAM | SOCK_NONBLOCK | SOCK_CLOEXEC, 0);
  if (fd < 0) {
    error = std::strerror(errno);
    return -1;
  }
  struct stat old {};
  if (::lstat(path.c_str(), &old) == 0 && S_ISSOCK(old.st_mode)) ::unlink(path.c_str());
  mode_t mask = ::umask(0177);
  int bound = ::bind(fd, reinterpret_cast<sockaddr*>(&address), sizeof address);
  ::umask(mask);
  if (bound != 0 || ::chmod(path.c_str(), 0600) != 0 || ::listen(fd, 4) != 0) {
    error = "listening on " + path + " failed: " + std::strerror(errno);
    ::close(fd);
    return -1;
  }
  return fd;
}
}  // namespace

std::unique_ptr<Console> makeAttachableConsole(const std::string& socketPath, std::string& error) {
  int listenFd = listenPrivately(socketPath, error);
  if (listenFd < 0) return nullptr;
  int epollFd = ::epoll_create1(EPOLL_CLOEXEC);
  epoll_event event{};
  event.events = EPOLLIN;
  event.data.fd = listenFd;
  if (epollFd < 0 || ::epoll_ctl(epollFd, EPOLL_CTL_ADD, listenFd, &event) != 0) {
    error = std::strerror(errno);
    if (epollFd >= 0) ::close(epollFd);
    ::close(listenFd);
    ::unlink(socketPath.c_str());
    return nullptr;
  }
  return std::make_unique<AttachableConsole>(listenFd, epollFd, socketPath);
}

}  // namespace varx
