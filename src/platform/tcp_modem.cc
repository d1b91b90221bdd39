#include "platform/tcp_modem.h"

#include <arpa/inet.h>
#include <fcntl.h>
#include <netdb.h>
#include <netinet/in.h>
#include <netinet/tcp.h>
#include <sys/socket.h>
#include <unistd.h>

#include <algorithm>
#include <cctype>
#include <cerrno>
#include <chrono>
#include <cstddef>
#include <cstdio>
#include <cstring>

// libtelnet's header uses size_t without including its definition.
#include <libtelnet.h>

#include "platform/clock.h"

namespace varx {

namespace {

// Hayes timing: a ring every 6 seconds, the ring indicator up for 2 of them.
constexpr std::int64_t kRingPeriodMs = 6000;
constexpr std::int64_t kRingOnMs = 2000;
// An unanswered caller is told so after this many rings.
constexpr int kMaxRings = 10;
// After a call the next caller is put through once the board has raised DTR
// at least this long after the call ended (it resets the modem when it has
// seen the carrier go, after a 2-second flicker check) ...
constexpr std::int64_t kRestMs = 1000;
// ... or once the board has found the carrier down over this long without
// resetting the modem: then it never took the call for one.
constexpr std::int64_t kUnheededMs = 3000;
// What the board sends just after the far side hung up is the rest of its
// output to the caller, not commands.
constexpr std::int64_t kDeafMs = 1000;
// A hung-up socket is drained this long so that the last text is not lost
// to a reset.
constexpr std::int64_t kLingerMs = 2000;
constexpr std::size_t kMaxLingering = 16;
// The caller's data waiting for the board; more stays in the socket.
constexpr std::size_t kToBoardLimit = 4096;
// Output the board may queue before room() says no, and the most it may
// queue at all.
constexpr std::size_t kRoomLimit = 64 * 1024;
constexpr std::size_t kQueueLimit = 1024 * 1024;
// Output is encoded and written in chunks of this size.
constexpr std::size_t kEncodeChunk = 16 * 1024;
// Bytes read off one socket in one look at the line.
constexpr std::size_t kReadBudget = 64 * 1024;
// Recoverable telnet errors tolerated before the caller is hung up.
constexpr int kMaxTelnetWarnings = 32;
constexpr std::size_t kCommandLength = 80;

// Result codes.
constexpr int kOk = 0;
constexpr int kRing = 2;
constexpr int kNoCarrier = 3;
constexpr int kError = 4;
constexpr int kBusy = 7;

enum CommandPhase { kWaitA = 0, kWaitT, kCollect, kOverflow };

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

constexpr std::int64_t kLongAgo = -1'000'000;
// How often a taken line looks for callers to turn away (microseconds).
constexpr std::int64_t kBusyLookUs = 250'000;

std::int64_t steadyMicros() {
  using namespace std::chrono;
  return duration_cast<microseconds>(steady_clock::now().time_since_epoch()).count();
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
  int idle = 60, interval = 10, count = 6;
  ::setsockopt(fd, IPPROTO_TCP, TCP_KEEPIDLE, &idle, sizeof idle);
  ::setsockopt(fd, IPPROTO_TCP, TCP_KEEPINTVL, &interval, sizeof interval);
  ::setsockopt(fd, IPPROTO_TCP, TCP_KEEPCNT, &count, sizeof count);
  unsigned timeout = 120000;
  ::setsockopt(fd, IPPROTO_TCP, TCP_USER_TIMEOUT, &timeout, sizeof timeout);
}

int makeListener(const std::string& address, std::string& error) {
  std::string host, port;
  if (!splitHostPort(address, host, port, true)) {
    error = "\"" + address + "\" is not a HOST:PORT address";
    return -1;
  }
  addrinfo hints{};
  hints.ai_family = AF_UNSPEC;
  hints.ai_socktype = SOCK_STREAM;
  hints.ai_flags = AI_PASSIVE | AI_NUMERICSERV;
  addrinfo* found = nullptr;
  if (int rc = ::getaddrinfo(host.c_str(), port.c_str(), &hints, &found); rc != 0) {
    error = "no address " + address + ": " + ::gai_strerror(rc);
    return -1;
  }
  int fd = ::socket(found->ai_family, found->ai_socktype | SOCK_NONBLOCK | SOCK_CLOEXEC, 0);
  int on = 1;
  if (fd >= 0) ::setsockopt(fd, SOL_SOCKET, SO_REUSEADDR, &on, sizeof on);
  bool ok = fd >= 0 && ::bind(fd, found->ai_addr, found->ai_addrlen) == 0 && ::listen(fd, 8) == 0;
  ::freeaddrinfo(found);
  if (ok) return fd;
  error = "listening on " + address + " failed: " + std::strerror(errno);
  if (fd >= 0) ::close(fd);
  return -1;
}

std::string lowerCase(std::string_view text) {
  std::string out(text);
  for (char& c : out) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  return out;
}

// A phone number as the phone book compares it: no blanks, dashes or
// brackets, any letter case.
std::string comparableNumber(std::string_view number) {
  std::string out;
  for (char c : lowerCase(number))
    if (c != ' ' && c != '-' && c != '(' && c != ')') out += c;
  return out;
}

bool looksLikePhoneNumber(std::string_view text) {
  return !text.empty() && std::all_of(text.begin(), text.end(), [](char c) {
    return std::isdigit(static_cast<unsigned char>(c)) || c == '-' || c == ' ' || c == '(' ||
           c == ')' || c == ',';
  });
}

int number(std::string_view line, std::size_t& at) {
  int value = 0;
  while (at < line.size() && std::isdigit(static_cast<unsigned char>(line[at])) && value < 1000)
    value = value * 10 + (line[at++] - '0');
  while (at < line.size() && std::isdigit(static_cast<unsigned char>(line[at]))) ++at;
  return value;
}

char upperAt(std::string_view line, std::size_t at) {
  return at < line.size() ? static_cast<char>(std::toupper(static_cast<unsigned char>(line[at])))
                          : '\0';
}

struct ConnectCode {
  long speed;
  int code;
};
// The numeric codes of the CONNECT results by speed.
constexpr ConnectCode kConnectCodes[] = {
    {300, 1}, {1200, 5}, {2400, 10}, {4800, 11}, {9600, 13}, {19200, 14}, {38400, 28},
};

const char* resultText(int code) {
  switch (code) {
    case 0:
      return "OK";
    case 1:
      return "CONNECT";
    case 2:
      return "RING";
    case 3:
      return "NO CARRIER";
    case 4:
      return "ERROR";
    case 6:
      return "NO DIALTONE";
    case 7:
      return "BUSY";
    case 8:
      return "NO ANSWER";
    default:
      return "";
  }
}

TcpModem::Call* callOf(void* user) {
  return static_cast<TcpModem::Call*>(user);
}

}  // namespace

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
    host = std::string(address.substr(0, colon));
    if (colon != std::string_view::npos) portText = address.substr(colon + 1);
  }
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

// One TCP connection of the modem, with its telnet state.
struct TcpModem::Call {
  Call(int socket, bool useTelnet, bool answering) : fd(socket) {
    if (!useTelnet) return;
    telnet = ::telnet_init(answering ? kAnswerOptions : kDialOptions, &Call::event, 0, this);
    if (telnet == nullptr || !answering) return;
    ::telnet_negotiate(telnet, TELNET_WILL, TELNET_TELOPT_ECHO);
    ::telnet_negotiate(telnet, TELNET_WILL, TELNET_TELOPT_SGA);
    ::telnet_negotiate(telnet, TELNET_DO, TELNET_TELOPT_SGA);
    ::telnet_negotiate(telnet, TELNET_WILL, TELNET_TELOPT_BINARY);
    ::telnet_negotiate(telnet, TELNET_DO, TELNET_TELOPT_BINARY);
  }
  ~Call() {
    if (telnet != nullptr) ::telnet_free(telnet);
    if (fd >= 0) ::close(fd);
  }
  Call(const Call&) = delete;
  Call& operator=(const Call&) = delete;

  int release() {
    int out = fd;
    fd = -1;
    return out;
  }

  // kAll: data, and the socket had no more than that.
  enum class Read { kData, kAll, kNothing, kGone };
  // Reads up to `limit` bytes off the socket; the caller's data is added to
  // `data`.
  Read receive(std::size_t limit) {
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

  // Encodes the board's bytes for the far side.
  void send(std::string_view bytes) {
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

  std::size_t waiting() const { return wire.size() - wireAt; }

  // False when the socket failed.
  bool writeOut() {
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

  // Enter arrives as CR, CR LF or CR NUL; the board gets one CR. A
  // transparent line keeps every byte, except the NUL that telnet puts
  // after a CR outside binary mode.
  void takeData(const char* bytes, std::size_t size) {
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

  static void event(telnet_t*, telnet_event_t* ev, void* user) {
    Call* call = callOf(user);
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
        if (ev->neg.telopt == TELNET_TELOPT_BINARY)
          call->receiveBinary = ev->type == TELNET_EV_WILL;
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

  int fd;
  telnet_t* telnet = nullptr;
  std::string wire;
  std::size_t wireAt = 0;
  std::string data;
  bool lastWasCr = false;
  bool sendBinary = false;
  bool receiveBinary = false;
  bool transparent = false;
  bool failed = false;
  int warnings = 0;
};

TcpModem::TcpModem(Clock& clock, TcpModemSettings settings)
    : clock_(clock), settings_(std::move(settings)) {
  stored_ = factoryProfile();
  // Ready for the board as it comes: numeric results, no echo, answer at
  // the first ring.
  stored_.echo = false;
  stored_.verbose = false;
  stored_.s[0] = 1;
  current_ = stored_;
}

TcpModem::~TcpModem() {
  call_.reset();
  if (dialFd_ >= 0) ::close(dialFd_);
  for (const Lingering& l : lingering_) ::close(l.fd);
  if (listenFd_ >= 0) ::close(listenFd_);
}

TcpModem::Profile TcpModem::factoryProfile() {
  Profile p;
  p.echo = true;
  p.verbose = true;
  p.quiet = false;
  p.resultLevel = 4;
  p.dcdMode = 1;
  p.dtrMode = 2;
  const std::uint8_t registers[] = {0, 0, 43, 13, 10, 8, 2, 50, 2, 6, 14, 95, 50};
  std::copy(std::begin(registers), std::end(registers), p.s);
  return p;
}

int TcpModem::open() {
  if (open_) return 0;
  if (listenFd_ < 0) {
    listenFd_ = makeListener(settings_.listenAddress, error_);
    if (listenFd_ < 0) return 2;
  }
  error_.clear();
  open_ = true;
  return 0;
}

int TcpModem::boundPort() const {
  sockaddr_storage address{};
  socklen_t size = sizeof address;
  if (listenFd_ < 0 || ::getsockname(listenFd_, reinterpret_cast<sockaddr*>(&address), &size) != 0)
    return 0;
  if (address.ss_family == AF_INET6)
    return ntohs(reinterpret_cast<sockaddr_in6*>(&address)->sin6_port);
  return ntohs(reinterpret_cast<sockaddr_in*>(&address)->sin_port);
}

// ---- The line as the board sees it.

void TcpModem::setDtr(bool on) {
  bool falling = dtr_ && !on;
  bool rising = !dtr_ && on;
  dtr_ = on;
  if (rising && resting_ && clock_.millis() - callEndedAt_ >= kRestMs) resting_ = false;
  if (!falling) return;
  deafUntil_ = 0;
  switch (current_.dtrMode) {
    case 0:
      break;
    case 1:
      if (state_ == State::kOnline) {
        state_ = State::kOnlineCommand;
        result(kOk);
      }
      break;
    case 3:
      hangUp(-1);
      current_ = stored_;
      break;
    default:
      hangUp(-1);
      break;
  }
}

void TcpModem::put(std::uint8_t byte) {
  switch (state_) {
    case State::kOnline:
      if (pendingOutput() >= kQueueLimit) return;
      watchEscape(byte);
      fromBoard_ += static_cast<char>(byte);
      if (fromBoard_.size() >= kEncodeChunk) flush();
      break;
    case State::kDialing:
      // Any key stops the dialling.
      hangUp(kNoCarrier);
      break;
    default:
      if (clock_.millis() >= deafUntil_) commandByte(byte);
  }
}

std::uint8_t TcpModem::get() {
  if (toBoardAt_ >= toBoard_.size()) return 0;
  auto byte = static_cast<std::uint8_t>(toBoard_[toBoardAt_++]);
  if (toBoardAt_ == toBoard_.size()) {
    toBoard_.clear();
    toBoardAt_ = 0;
  }
  return byte;
}

bool TcpModem::received() {
  if (toBoardAt_ >= toBoard_.size()) pump();
  return toBoardAt_ < toBoard_.size();
}

bool TcpModem::sent() {
  flush();
  return pendingOutput() == 0;
}

bool TcpModem::room() {
  if (pendingOutput() < kRoomLimit) return true;
  flush();
  return pendingOutput() < kRoomLimit;
}

bool TcpModem::carrier() {
  pump();
  bool dcd = current_.dcdMode == 0 || connected();
  if (resting_ && !dcd) noteCarrierDown();
  return dcd;
}

void TcpModem::noteCarrierDown() {
  std::int64_t now = clock_.millis();
  if (downSeenAt_ < 0)
    downSeenAt_ = now;
  else if (now - downSeenAt_ >= kUnheededMs)
    resting_ = false;
}

bool TcpModem::ring() {
  pump();
  return state_ == State::kRinging && clock_.millis() < ringUntil_;
}

void TcpModem::flush() {
  if (!call_) return;
  if (state_ == State::kOnline && !fromBoard_.empty()) {
    call_->send(fromBoard_);
    fromBoard_.clear();
  }
  if (!call_->writeOut()) call_->failed = true;
}

void TcpModem::addPollFds(std::vector<pollfd>& fds) {
  boardWaited_ = true;
  // After the wait everything is worth a look again.
  listenerEmptyAt_ = callEmptyAt_ = kLongAgo;
  if (listenFd_ >= 0 && state_ == State::kIdle && !callersWait())
    fds.push_back({listenFd_, POLLIN, 0});
  if (call_) {
    short events = 0;
    if (state_ != State::kOnline || toBoard_.size() - toBoardAt_ < kToBoardLimit) events |= POLLIN;
    if (call_->waiting() > 0) events |= POLLOUT;
    if (events != 0) fds.push_back({call_->fd, events, 0});
  }
  if (dialFd_ >= 0) fds.push_back({dialFd_, POLLOUT, 0});
  for (const Lingering& l : lingering_) fds.push_back({l.fd, POLLIN, 0});
}

int TcpModem::nextWakeMs() {
  std::int64_t now = clock_.millis();
  std::int64_t soonest = -1;
  auto dueAt = [&](std::int64_t at) {
    std::int64_t in = std::max<std::int64_t>(at - now, 0);
    if (soonest < 0 || in < soonest) soonest = in;
  };
  if (state_ == State::kRinging) dueAt(nextRingAt_);
  // A rest ends once the board has seen the carrier down for a while; it
  // has to look, so it looks again soon.
  if (resting_) dueAt(downSeenAt_ >= 0 ? downSeenAt_ + kUnheededMs : now + kRestMs);
  if (dialFd_ >= 0) dueAt(dialDeadline_);
  if (state_ == State::kOnline && plusCount_ >= 3) dueAt(lastDataAt_ + guardTime());
  for (const Lingering& l : lingering_) dueAt(l.until);
  return soonest < 0 ? -1 : static_cast<int>(std::min<std::int64_t>(soonest, 1 << 30));
}

std::vector<int> TcpModem::descriptors() const {
  if (call_) return {call_->fd};
  return {};
}

// Only the call of the moment: the next one starts with Enter folded again.
void TcpModem::setTransparent(bool on) {
  if (!call_) return;
  call_->transparent = on;
  call_->lastWasCr = false;
}

// ---- Moving the modem forward.

bool TcpModem::connected() const {
  return state_ == State::kOnline || state_ == State::kOnlineCommand;
}

bool TcpModem::dtrAllowsCalls() const {
  return dtr_ || current_.dtrMode == 0;
}

// A caller who arrives now is kept waiting in the listen queue: the board
// has not come to wait on the line yet (it is starting, and would drop a
// result code with the rest of what is waiting), the line is between calls,
// or the board is in the middle of a command line.
bool TcpModem::callersWait() const {
  return state_ == State::kIdle && dtrAllowsCalls() &&
         (!boardWaited_ || resting_ || commandPhase_ != kWaitA);
}

std::size_t TcpModem::pendingOutput() const {
  return fromBoard_.size() + (call_ ? call_->waiting() : 0);
}

void TcpModem::pump() {
  std::int64_t now = clock_.millis();
  acceptCallers();
  serviceCall();
  serviceDial(now);
  serviceRing(now);
  serviceEscape(now);
  serviceLingering(now);
}

// The board looks at the line several times between two waits. A socket
// found empty is looked at again only after the board has waited on it, or a
// millisecond later: it saves system calls on every key.
bool TcpModem::worthLooking(std::int64_t foundEmptyAt) {
  return steadyMicros() - foundEmptyAt >= 1000;
}

void TcpModem::acceptCallers() {
  if (!worthLooking(listenerEmptyAt_)) return;
  std::int64_t now = steadyMicros();
  // While the line is taken, callers who arrive are only turned away: that
  // can wait for a look now and then, and spares every key a system call.
  if (state_ != State::kIdle && now - busyLookAt_ < kBusyLookUs) return;
  listenerEmptyAt_ = busyLookAt_ = now;
  for (int i = 0; i < 16 && listenFd_ >= 0 && !callersWait(); ++i) {
    int fd = ::accept4(listenFd_, nullptr, nullptr, SOCK_NONBLOCK | SOCK_CLOEXEC);
    if (fd < 0) return;
    tuneSocket(fd);
    if (state_ != State::kIdle || !dtrAllowsCalls()) {
      linger(fd, kBusyText);
      continue;
    }
    call_ = std::make_unique<Call>(fd, settings_.telnet, true);
    call_->writeOut();
    state_ = State::kRinging;
    rings_ = 0;
    nextRingAt_ = clock_.millis();
    // The first ring is at once, so that auto-answer at the first ring
    // puts the caller through in this same look at the line.
    serviceRing(nextRingAt_);
  }
}

void TcpModem::serviceCall() {
  if (!call_) return;
  if (!worthLooking(callEmptyAt_)) {
    if (!call_->writeOut() || call_->failed) callGone();
    return;
  }
  std::size_t budget = kReadBudget;
  while (budget > 0) {
    std::size_t limit = 4096;
    if (state_ == State::kOnline) {
      std::size_t unread = toBoard_.size() - toBoardAt_;
      if (unread >= kToBoardLimit) break;
      limit = kToBoardLimit - unread;
    }
    call_->data.clear();
    Call::Read read = call_->receive(limit);
    // Only a call on line hands its data to the board.
    if (state_ == State::kOnline) toBoard_ += call_->data;
    if (read == Call::Read::kGone) {
      callGone();
      return;
    }
    if (read == Call::Read::kNothing || read == Call::Read::kAll) {
      callEmptyAt_ = steadyMicros();
      break;
    }
    budget -= std::min(budget, limit);
  }
  if (!call_->writeOut() || call_->failed) callGone();
}

// The far side hung up (or its connection failed).
void TcpModem::callGone() {
  if (state_ == State::kRinging) {
    call_.reset();
    state_ = State::kIdle;
    rings_ = 0;
    return;
  }
  call_->writeOut();
  call_.reset();
  hangUp(kNoCarrier);
  deafUntil_ = clock_.millis() + kDeafMs;
}

void TcpModem::serviceDial(std::int64_t now) {
  if (dialFd_ < 0) return;
  pollfd p{dialFd_, POLLOUT, 0};
  if (::poll(&p, 1, 0) == 1) {
    int error = 0;
    socklen_t size = sizeof error;
    ::getsockopt(dialFd_, SOL_SOCKET, SO_ERROR, &error, &size);
    if (error == 0) {
      int fd = dialFd_;
      dialFd_ = -1;
      tuneSocket(fd);
      call_ = std::make_unique<Call>(fd, dialTelnet_, false);
      state_ = State::kOnline;
      lastDataAt_ = now;
      resting_ = false;
      connectResult();
      return;
    }
    dialRefused_ = dialRefused_ || error == ECONNREFUSED;
    ::close(dialFd_);
    dialFd_ = -1;
    dialNext();
    return;
  }
  if (now >= dialDeadline_) hangUp(kNoCarrier);
}

void TcpModem::serviceRing(std::int64_t now) {
  if (state_ != State::kRinging || now < nextRingAt_) return;
  ++rings_;
  current_.s[1] = static_cast<std::uint8_t>(std::min(rings_, 255));
  result(kRing);
  ringUntil_ = now + kRingOnMs;
  nextRingAt_ = now + kRingPeriodMs;
  if (current_.s[0] > 0 && rings_ >= current_.s[0]) {
    answer();
  } else if (rings_ >= kMaxRings) {
    linger(call_->release(), "\r\nNo answer.\r\n");
    call_.reset();
    state_ = State::kIdle;
    rings_ = 0;
  }
}

void TcpModem::serviceEscape(std::int64_t now) {
  if (state_ != State::kOnline || plusCount_ < 3 || now - lastDataAt_ < guardTime()) return;
  plusCount_ = 0;
  state_ = State::kOnlineCommand;
  result(kOk);
}

void TcpModem::serviceLingering(std::int64_t now) {
  std::erase_if(lingering_, [now](const Lingering& l) {
    char buffer[4096];
    ssize_t n;
    int reads = 0;
    while ((n = ::recv(l.fd, buffer, sizeof buffer, 0)) > 0 && ++reads < 16) {
    }
    bool done = n == 0 || (n < 0 && !wouldBlock()) || now >= l.until;
    if (done) ::close(l.fd);
    return done;
  });
}

std::int64_t TcpModem::guardTime() const {
  return current_.s[12] * 20LL;
}

// The +++ escape: a quiet guard time, three escape characters close
// together, and another quiet guard time.
void TcpModem::watchEscape(std::uint8_t byte) {
  std::int64_t now = clock_.millis();
  std::uint8_t escape = current_.s[2];
  bool quietBefore = now - lastDataAt_ >= guardTime();
  if (escape > 127 || byte != escape)
    plusCount_ = 0;
  else if (plusCount_ == 0)
    plusCount_ = quietBefore ? 1 : 0;
  else
    plusCount_ = plusCount_ < 3 && !quietBefore ? plusCount_ + 1 : 0;
  lastDataAt_ = now;
}

// ---- Calls.

void TcpModem::answer() {
  state_ = State::kOnline;
  rings_ = 0;
  current_.s[1] = 0;
  lastDataAt_ = clock_.millis();
  plusCount_ = 0;
  connectResult();
}

void TcpModem::hangUp(int code) {
  bool wasConnected = connected();
  if (call_) {
    // What the board still had for the caller goes out first, as far as the
    // socket takes it.
    flush();
    call_->writeOut();
    linger(call_->release(), {});
    call_.reset();
  }
  if (dialFd_ >= 0) ::close(dialFd_);
  dialFd_ = -1;
  dialAddresses_.clear();
  fromBoard_.clear();
  state_ = State::kIdle;
  rings_ = 0;
  plusCount_ = 0;
  if (wasConnected) {
    resting_ = true;
    callEndedAt_ = clock_.millis();
    downSeenAt_ = -1;
  }
  if (code >= 0) result(code);
}

void TcpModem::linger(int fd, std::string_view farewell) {
  if (fd < 0) return;
  if (!farewell.empty()) {
    [[maybe_unused]] ssize_t ignored = ::send(fd, farewell.data(), farewell.size(), MSG_NOSIGNAL);
  }
  ::shutdown(fd, SHUT_WR);
  if (lingering_.size() >= kMaxLingering) {
    ::close(lingering_.front().fd);
    lingering_.erase(lingering_.begin());
  }
  lingering_.push_back({fd, clock_.millis() + kLingerMs});
}

void TcpModem::dial(std::string_view text) {
  std::string number;
  for (char c : text)
    if (c != ' ') number += c;
  if (!number.empty() && number.back() == ';') number.pop_back();
  if (!number.empty() && (upperAt(number, 0) == 'T' || upperAt(number, 0) == 'P'))
    number.erase(0, 1);
  std::string address = number;
  dialTelnet_ = settings_.telnet;
  for (const PhoneEntry& entry : settings_.phoneBook) {
    if (comparableNumber(entry.number) == comparableNumber(number)) {
      address = entry.address;
      dialTelnet_ = entry.telnet;
      break;
    }
  }
  std::string host, port;
  if (address.empty() || looksLikePhoneNumber(address) || !splitHostPort(address, host, port)) {
    result(kNoCarrier);
    return;
  }
  addrinfo hints{};
  hints.ai_family = AF_UNSPEC;
  hints.ai_socktype = SOCK_STREAM;
  hints.ai_flags = AI_NUMERICSERV | AI_ADDRCONFIG;
  addrinfo* found = nullptr;
  // Names are looked up in the foreground: the phone book holds loopback
  // and local addresses, and the resolver's own time limits bound the wait.
  if (::getaddrinfo(host.c_str(), port.c_str(), &hints, &found) != 0) {
    result(kNoCarrier);
    return;
  }
  dialAddresses_.clear();
  for (addrinfo* a = found; a != nullptr; a = a->ai_next) {
    auto* bytes = reinterpret_cast<const std::uint8_t*>(a->ai_addr);
    dialAddresses_.emplace_back(bytes, bytes + a->ai_addrlen);
  }
  ::freeaddrinfo(found);
  dialRefused_ = false;
  dialDeadline_ = clock_.millis() + current_.s[7] * 1000LL;
  state_ = State::kDialing;
  dialNext();
}

void TcpModem::dialNext() {
  while (!dialAddresses_.empty()) {
    std::vector<std::uint8_t> address = std::move(dialAddresses_.front());
    dialAddresses_.erase(dialAddresses_.begin());
    auto* sa = reinterpret_cast<const sockaddr*>(address.data());
    int fd = ::socket(sa->sa_family, SOCK_STREAM | SOCK_NONBLOCK | SOCK_CLOEXEC, 0);
    if (fd < 0) continue;
    if (::connect(fd, sa, static_cast<socklen_t>(address.size())) == 0 || errno == EINPROGRESS) {
      // Finished (or failed) in serviceDial, even when it connected at once.
      dialFd_ = fd;
      return;
    }
    dialRefused_ = dialRefused_ || errno == ECONNREFUSED;
    ::close(fd);
  }
  state_ = State::kIdle;
  result(dialRefused_ ? kBusy : kNoCarrier);
}

// ---- The command interpreter.

void TcpModem::commandByte(std::uint8_t byte) {
  if (current_.echo) toBoard_ += static_cast<char>(byte);
  char upper = static_cast<char>(std::toupper(byte));
  switch (commandPhase_) {
    case kWaitA:
      if (upper == 'A') commandPhase_ = kWaitT;
      return;
    case kWaitT:
      if (upper == 'T') {
        commandPhase_ = kCollect;
        commandLine_.clear();
      } else if (byte == '/') {
        commandPhase_ = kWaitA;
        execute(lastCommand_);
      } else if (upper != 'A') {
        commandPhase_ = kWaitA;
      }
      return;
    default:
      break;
  }
  if (byte == current_.s[3]) {
    bool overflow = commandPhase_ == kOverflow;
    commandPhase_ = kWaitA;
    if (overflow) {
      result(kError);
      return;
    }
    lastCommand_ = commandLine_;
    execute(commandLine_);
  } else if (byte == current_.s[5]) {
    if (commandLine_.empty())
      commandPhase_ = kWaitT;
    else
      commandLine_.pop_back();
  } else if (byte >= 32 && commandPhase_ == kCollect) {
    if (commandLine_.size() < kCommandLength)
      commandLine_ += static_cast<char>(byte);
    else
      commandPhase_ = kOverflow;
  }
}

void TcpModem::execute(std::string_view commands) {
  std::size_t at = 0;
  bool reply = true;
  while (at < commands.size()) {
    if (commands[at] == ' ') {
      ++at;
      continue;
    }
    if (!executeOne(commands, at, reply)) {
      result(kError);
      return;
    }
  }
  if (reply) result(kOk);
}

bool TcpModem::executeOne(std::string_view line, std::size_t& at, bool& reply) {
  char command = upperAt(line, at++);
  switch (command) {
    case 'A':
      at = line.size();
      reply = false;
      if (state_ == State::kRinging)
        answer();
      else
        result(kNoCarrier);
      return true;
    case 'D':
      if (state_ != State::kIdle && state_ != State::kOffHook) return false;
      reply = false;
      dial(line.substr(at));
      at = line.size();
      return true;
    case 'E':
    case 'Q':
    case 'V': {
      int value = number(line, at);
      if (value > 1) return false;
      (command == 'E'   ? current_.echo
       : command == 'Q' ? current_.quiet
                        : current_.verbose) = value == 1;
      return true;
    }
    case 'H': {
      int value = number(line, at);
      if (value > 1) return false;
      hangUp(-1);
      if (value == 1) state_ = State::kOffHook;
      return true;
    }
    case 'I':
      showInformation(number(line, at));
      return true;
    case 'O':
      number(line, at);
      if (state_ != State::kOnlineCommand) return false;
      state_ = State::kOnline;
      lastDataAt_ = clock_.millis();
      reply = false;
      connectResult();
      at = line.size();
      return true;
    case 'S':
      return setRegister(line, at);
    case 'X': {
      int value = number(line, at);
      if (value > 7) return false;
      current_.resultLevel = value;
      return true;
    }
    case 'Z':
      hangUp(-1);
      current_ = stored_;
      at = line.size();
      return true;
    case '&':
      return ampersand(line, at);
    case '\\':
    case '%':
      // Error control and compression settings of other modems: accepted.
      ++at;
      number(line, at);
      return true;
    case 'B':
    case 'C':
    case 'L':
    case 'M':
    case 'N':
    case 'P':
    case 'T':
    case 'W':
    case 'Y':
      // Speaker, modulation and dialling options mean nothing on TCP.
      number(line, at);
      return true;
    default:
      return false;
  }
}

bool TcpModem::ampersand(std::string_view line, std::size_t& at) {
  char which = upperAt(line, at++);
  int value = number(line, at);
  switch (which) {
    case 'C':
      if (value > 1) return false;
      current_.dcdMode = value;
      return true;
    case 'D':
      if (value > 3) return false;
      current_.dtrMode = value;
      return true;
    case 'F':
      current_ = factoryProfile();
      return true;
    case 'W':
      stored_ = current_;
      return true;
    case 'V':
      showProfile();
      return true;
    case '\0':
      return false;
    default:
      return true;
  }
}

bool TcpModem::setRegister(std::string_view line, std::size_t& at) {
  int index = number(line, at);
  if (index >= static_cast<int>(std::size(current_.s))) return false;
  if (upperAt(line, at) == '?') {
    ++at;
    char text[8];
    std::snprintf(text, sizeof text, "%03d", current_.s[index]);
    infoLine(text);
    return true;
  }
  if (upperAt(line, at) != '=') return true;
  ++at;
  int value = number(line, at);
  if (value > 255) return false;
  current_.s[index] = static_cast<std::uint8_t>(value);
  return true;
}

void TcpModem::showInformation(int which) {
  switch (which) {
    case 0:
      infoLine("varx TCP modem");
      break;
    case 1:
      infoLine("listening on " + settings_.listenAddress +
               (settings_.telnet ? ", telnet" : ", raw TCP"));
      break;
    case 2: {
      char text[48];
      std::snprintf(text, sizeof text, "CONNECT %ld", settings_.connectSpeed);
      infoLine(text);
      break;
    }
    default:
      break;
  }
}

void TcpModem::showProfile() {
  char text[96];
  std::snprintf(text, sizeof text, "E%d Q%d V%d X%d &C%d &D%d S0=%03d S2=%03d S7=%03d S12=%03d",
                current_.echo, current_.quiet, current_.verbose, current_.resultLevel,
                current_.dcdMode, current_.dtrMode, current_.s[0], current_.s[2], current_.s[7],
                current_.s[12]);
  infoLine(text);
}

void TcpModem::infoLine(std::string_view text) {
  if (current_.verbose) toBoard_ += "\r\n";
  toBoard_ += text;
  toBoard_ += "\r\n";
}

void TcpModem::result(int code) {
  resultWithText(code, resultText(code));
}

void TcpModem::resultWithText(int code, std::string_view text) {
  if (current_.quiet) return;
  if (current_.verbose) {
    toBoard_ += "\r\n";
    toBoard_ += text;
    toBoard_ += "\r\n";
  } else {
    toBoard_ += std::to_string(code);
    toBoard_ += '\r';
  }
}

void TcpModem::connectResult() {
  if (current_.resultLevel == 0) {
    result(1);
    return;
  }
  int code = 1;
  for (const ConnectCode& c : kConnectCodes)
    if (c.speed == settings_.connectSpeed) code = c.code;
  char text[32] = "CONNECT";
  if (code != 1) std::snprintf(text, sizeof text, "CONNECT %ld", settings_.connectSpeed);
  resultWithText(code, text);
}

}  // namespace varx
