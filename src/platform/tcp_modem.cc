#include "platform/tcp_modem.h"

#include <netdb.h>
#include <sys/socket.h>
#include <unistd.h>

#include <algorithm>
#include <cctype>
#include <cerrno>
#include <cstddef>
#include <ctime>

#include "platform/clock.h"
#include "platform/tcp_listener.h"
#include "platform/telnet_call.h"

namespace varx {

namespace {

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
constexpr std::size_t kEncodeChunk = 64 * 1024;
// Bytes read off one socket in one look at the line.
constexpr std::size_t kReadBudget = 64 * 1024;
constexpr std::int64_t kLongAgo = -1'000'000;
// How often a taken line looks for callers to turn away (microseconds).
constexpr std::int64_t kBusyLookUs = 250'000;

// The time of the socket looks' throttles. They need no precision, and the
// board asks the line between every two words of its output: the coarse
// clock costs a fraction of the precise one.
std::int64_t steadyMicros() {
  timespec now{};
  ::clock_gettime(CLOCK_MONOTONIC_COARSE, &now);
  return static_cast<std::int64_t>(now.tv_sec) * 1'000'000 + now.tv_nsec / 1000;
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

}  // namespace

TcpModem::TcpModem(Clock& clock, TcpModemSettings settings)
    : clock_(clock), settings_(std::move(settings)), policy_(settings_.limits) {
  if (settings_.listeners.empty())
    settings_.listeners.push_back({ListenerEntry::Kind::kTelnet, settings_.listenAddress});
  for (const ListenerEntry& entry : settings_.listeners)
    listeners_.push_back(makeListener(entry, settings_));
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
}

int TcpModem::open() {
  if (open_) return 0;
  for (auto& listener : listeners_)
    if (!listener->prepare(error_)) return 2;
  for (auto& listener : listeners_)
    if (!listener->isOpen() && !listener->listen(error_)) return 2;
  error_.clear();
  open_ = true;
  return 0;
}

// ---- The line as the board sees it.

void TcpModem::put(std::uint8_t byte) {
  switch (state_) {
    case State::kOnline:
      if (pendingOutput() >= kQueueLimit) return;
      if (escapeWatched_) watchEscape(byte, clock_.coarseMillis());
      fromBoard_ += static_cast<char>(byte);
      if (fromBoard_.size() >= kEncodeChunk) flush();
      break;
    case State::kDialing:
      // Any key stops the dialling.
      hangUp(kNoCarrier);
      break;
    default:
      if (!deaf_) commandByte(byte);
  }
}

// A run is queued at one moment: the escape's guard time (S12, a second by
// default) sees one time, from the coarse clock. On a call that does not
// watch for the escape the clock is not needed.
void TcpModem::putBytes(std::span<const std::uint8_t> bytes) {
  if (state_ != State::kOnline) {
    Line::putBytes(bytes);
    return;
  }
  const std::int64_t now = escapeWatched_ ? clock_.coarseMillis() : 0;
  while (!bytes.empty()) {
    std::size_t pending = pendingOutput();
    if (pending >= kQueueLimit) return;
    std::size_t take = std::min({bytes.size(), kQueueLimit - pending,
                                 std::max<std::size_t>(kEncodeChunk - fromBoard_.size(), 1)});
    std::span<const std::uint8_t> piece = bytes.first(take);
    if (escapeWatched_) watchEscape(piece, now);
    fromBoard_.append(reinterpret_cast<const char*>(piece.data()), piece.size());
    if (fromBoard_.size() >= kEncodeChunk) flush();
    bytes = bytes.subspan(take);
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

bool TcpModem::putIfRoom(std::span<const std::uint8_t> bytes) {
  if (state_ != State::kOnline || pendingOutput() + bytes.size() > kRoomLimit) return false;
  putBytes(bytes);
  return true;
}

void TcpModem::flush() {
  if (!call_) return;
  if (state_ == State::kOnline && !fromBoard_.empty()) {
    if (translating()) {
      std::string text;
      appendCp437AsUtf8(fromBoard_, text);
      call_->send(text);
    } else {
      call_->send(fromBoard_);
    }
    fromBoard_.clear();
  }
  if (!call_->writeOut()) call_->failed = true;
}

void TcpModem::addPollFds(std::vector<pollfd>& fds) {
  boardWaited_ = true;
  // After the wait everything is worth a look again.
  listenerEmptyAt_ = callEmptyAt_ = kLongAgo;
  for (const auto& listener : listeners_) {
    if (listener->isOpen() && state_ == State::kIdle && !callersWait())
      fds.push_back({listener->fd(), POLLIN, 0});
    listener->addPollFds(fds);
  }
  if (call_) {
    short events = POLLRDHUP;
    if (state_ != State::kOnline || toBoard_.size() - toBoardAt_ < kToBoardLimit) events |= POLLIN;
    if (call_->wantsWrite()) events |= POLLOUT;
    if (events != 0) fds.push_back({call_->fd(), events, 0});
  }
  if (dialFd_ >= 0) fds.push_back({dialFd_, POLLOUT, 0});
  for (const Lingering& l : lingering_) {
    short events = POLLIN;
    if (l.call->wantsWrite()) events |= POLLOUT;
    fds.push_back({l.call->fd(), events, 0});
  }
}

std::vector<int> TcpModem::descriptors() const {
  if (call_) return {call_->fd()};
  return {};
}

// Only the call of the moment: the next one starts with Enter folded again.
void TcpModem::setTransparent(bool on) {
  transparent_ = on;
  decoder_.reset();
  if (call_) call_->setTransparent(on);
}

CallFacts TcpModem::callFacts() const {
  if (!call_ || !connected()) return {};
  return call_->facts;
}

int TcpModem::boundPort(std::size_t listener) const {
  return listener < listeners_.size() ? listeners_[listener]->boundPort() : 0;
}

// Text is translated for a caller whose terminal speaks UTF-8; a transfer
// program's data never is.
bool TcpModem::translating() const {
  return call_ && call_->facts.charset == Charset::kUtf8 && !transparent_;
}

void TcpModem::takeData(const std::string& data) {
  if (translating())
    decoder_.decode(data, toBoard_);
  else
    toBoard_ += data;
}

// ---- Moving the modem forward.

bool TcpModem::connected() const {
  return state_ == State::kOnline || state_ == State::kOnlineCommand;
}

std::size_t TcpModem::pendingOutput() const {
  return fromBoard_.size() + (call_ ? call_->waiting() : 0);
}

void TcpModem::pump() {
  // One look at the clock for both throttles.
  std::int64_t steadyNow = steadyMicros();
  acceptCallers(steadyNow);
  serviceCall(steadyNow);
  // The board's clock only when something keeps time by it.
  if (dialFd_ < 0 && state_ != State::kRinging && plusCount_ < 3 && lingering_.empty()) return;
  std::int64_t now = clock_.millis();
  serviceDial(now);
  serviceRing(now);
  serviceEscape(now);
  serviceLingering(now);
}

// The board looks at the line several times between two waits. A socket
// found empty is looked at again only after the board has waited on it, or a
// millisecond later: it saves system calls on every key.
bool TcpModem::worthLooking(std::int64_t foundEmptyAt, std::int64_t now) {
  return now - foundEmptyAt >= 1000;
}

void TcpModem::acceptCallers(std::int64_t now) {
  if (!worthLooking(listenerEmptyAt_, now)) return;
  listenerEmptyAt_ = now;
  // While the line is taken, callers who arrive are only turned away: that
  // can wait for a look now and then, and spares every key a system call.
  // Connections a listener is already setting up (a web page loading, an
  // SSH handshake) move on at every look, or the board would wake for them
  // in vain.
  bool takeNew = state_ == State::kIdle || now - busyLookAt_ >= kBusyLookUs;
  if (takeNew) busyLookAt_ = now;
  for (auto& listener : listeners_) {
    std::unique_ptr<Call> ready;
    for (int i = 0; takeNew && i < 16 && listener->isOpen() && !callersWait(); ++i) {
      if (!listener->accept(clock_.millis(), ready)) break;
      if (ready) takeCaller(std::move(ready));
    }
    if (callersWait()) continue;
    while ((ready = listener->nextReady(clock_.millis()))) takeCaller(std::move(ready));
  }
}

// A caller has come by one of the listeners: the line rings, or is busy.
void TcpModem::takeCaller(std::unique_ptr<Call> call) {
  std::string host = hostOfPeer(call->facts.peer);
  std::string why;
  if (!policy_.admit(host, clock_.millis(), why)) {
    refusals_.push_back(host + " (" + why + ")");
    linger(std::move(call), kRefusedText);
    return;
  }
  if (state_ != State::kIdle || !dtrAllowsCalls()) {
    linger(std::move(call), kBusyText);
    return;
  }
  call_ = std::move(call);
  call_->begin();
  call_->writeOut();
  decoder_.reset();
  transparent_ = false;
  state_ = State::kRinging;
  rings_ = 0;
  nextRingAt_ = clock_.millis();
  // The first ring is at once, so that auto-answer at the first ring
  // puts the caller through in this same look at the line.
  serviceRing(nextRingAt_);
}

void TcpModem::noteFailedLogin() {
  if (call_) policy_.failedLogin(hostOfPeer(call_->facts.peer), clock_.millis());
}

std::vector<std::string> TcpModem::takeRefusals() {
  std::vector<std::string> out;
  out.swap(refusals_);
  return out;
}

void TcpModem::serviceCall(std::int64_t now) {
  if (!call_) return;
  if (!worthLooking(callEmptyAt_, now)) {
    if (!call_->writeOut() || call_->failed) callGone();
    return;
  }
  std::size_t budget = kReadBudget;
  while (budget > 0) {
    std::size_t limit = 4096;
    if (state_ == State::kOnline) {
      std::size_t unread = toBoard_.size() - toBoardAt_;
      if (unread >= kToBoardLimit) {
        // A caller who hung up behind a backlog of keys is gone now, not
        // once the board has worked through them.
        if (call_->hungUp()) {
          callGone();
          return;
        }
        break;
      }
      limit = kToBoardLimit - unread;
    }
    call_->data.clear();
    Call::Read read = call_->receive(limit);
    // Only a call on line hands its data to the board.
    if (state_ == State::kOnline) takeData(call_->data);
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
  deaf_ = true;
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
      call_ = std::make_unique<TelnetCall>(fd, dialTelnet_, false, CharsetChoice::kCp437);
      decoder_.reset();
      transparent_ = false;
      state_ = State::kOnline;
      lastDataAt_ = now;
      plusCount_ = 0;
      escapeWatched_ = true;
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

void TcpModem::serviceEscape(std::int64_t now) {
  if (state_ != State::kOnline || plusCount_ < 3 || now - lastDataAt_ < guardTime()) return;
  plusCount_ = 0;
  state_ = State::kOnlineCommand;
  result(kOk);
}

void TcpModem::serviceLingering(std::int64_t now) {
  std::erase_if(lingering_,
                [now](const Lingering& l) { return l.call->drainClosing() || now >= l.until; });
}

std::int64_t TcpModem::guardTime() const {
  return current_.s[12] * 20LL;
}

// The +++ escape: a quiet guard time, three escape characters close
// together, and another quiet guard time. Only on a call the modem dialled:
// on an answered call the board's data holds what the caller types (its
// echo), and a caller must never reach the modem's commands; for those the
// escape is off, as with S2 above 127. The board hangs up by DTR.
void TcpModem::watchEscape(std::uint8_t byte, std::int64_t now) {
  std::uint8_t escape = current_.s[2];
  bool quietBefore = now - lastDataAt_ >= guardTime();
  if (!escapeWatched_ || escape > 127 || byte != escape)
    plusCount_ = 0;
  else if (plusCount_ == 0)
    plusCount_ = quietBefore ? 1 : 0;
  else
    plusCount_ = plusCount_ < 3 && !quietBefore ? plusCount_ + 1 : 0;
  lastDataAt_ = now;
}

// Bytes other than the escape character only end a count of them.
void TcpModem::watchEscape(std::span<const std::uint8_t> bytes, std::int64_t now) {
  if (std::find(bytes.begin(), bytes.end(), current_.s[2]) == bytes.end()) {
    watchEscape(bytes.back(), now);
    return;
  }
  for (std::uint8_t byte : bytes) watchEscape(byte, now);
}

// ---- Calls.

void TcpModem::hangUp(int code) {
  bool wasConnected = connected();
  if (call_) {
    // What the board still had for the caller goes out first, as far as the
    // socket takes it.
    flush();
    call_->writeOut();
    linger(std::move(call_), {});
  }
  if (dialFd_ >= 0) ::close(dialFd_);
  dialFd_ = -1;
  dialAddresses_.clear();
  fromBoard_.clear();
  // The caller's keys the board has not read yet end with the call: read
  // after it they would pass for result codes.
  if (state_ == State::kOnline) {
    toBoard_.clear();
    toBoardAt_ = 0;
  }
  state_ = State::kIdle;
  rings_ = 0;
  plusCount_ = 0;
  if (wasConnected) resting_ = true;
  if (code >= 0) result(code);
}

void TcpModem::linger(std::unique_ptr<Call> call, std::string_view farewell) {
  if (!call) return;
  call->startClosing(farewell);
  if (lingering_.size() >= kMaxLingering) lingering_.erase(lingering_.begin());
  lingering_.push_back({std::move(call), clock_.millis() + kLingerMs});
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

}  // namespace varx
