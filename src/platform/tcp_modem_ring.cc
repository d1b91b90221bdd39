// The TCP modem's ring and carrier timing: how a call rings, when the line
// rests between calls, and what DTR does.
#include <algorithm>

#include "platform/clock.h"
#include "platform/tcp_modem.h"

namespace varx {

namespace {

// Hayes timing: a ring every 6 seconds, the ring indicator up for 2 of them.
constexpr std::int64_t kRingPeriodMs = 6000;
constexpr std::int64_t kRingOnMs = 2000;
// An unanswered caller is told so after this many rings.
constexpr int kMaxRings = 10;

}  // namespace

bool TcpModem::carrier() {
  pump();
  return current_.dcdMode == 0 || connected();
}

Line::Look TcpModem::look() {
  pump();
  return {toBoardAt_ < toBoard_.size(), current_.dcdMode == 0 || connected()};
}

// The caller's keys come through a socket that is read at most once a
// millisecond, and the board's output is up to 64 KB ahead of the caller
// anyway: 64 words (a few lines of text) between looks cannot be told from
// one.
int TcpModem::wordsPerLook() {
  return state_ == State::kOnline ? 64 : 1;
}

bool TcpModem::ring() {
  pump();
  return state_ == State::kRinging && clock_.millis() < ringUntil_;
}

void TcpModem::setDtr(bool on) {
  bool falling = dtr_ && !on;
  dtr_ = on;
  if (!falling) return;
  deaf_ = false;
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

int TcpModem::nextWakeMs() {
  std::int64_t now = clock_.millis();
  std::int64_t soonest = -1;
  auto dueAt = [&](std::int64_t at) {
    std::int64_t in = std::max<std::int64_t>(at - now, 0);
    if (soonest < 0 || in < soonest) soonest = in;
  };
  if (state_ == State::kRinging) dueAt(nextRingAt_);
  if (dialFd_ >= 0) dueAt(dialDeadline_);
  if (state_ == State::kOnline && plusCount_ >= 3) dueAt(lastDataAt_ + guardTime());
  for (const Lingering& l : lingering_) dueAt(l.until);
  for (const auto& listener : listeners_)
    if (std::int64_t at = listener->nextDeadline(); at >= 0) dueAt(at);
  return soonest < 0 ? -1 : static_cast<int>(std::min<std::int64_t>(soonest, 1 << 30));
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
    linger(std::move(call_), "\r\nNo answer.\r\n");
    state_ = State::kIdle;
    rings_ = 0;
  }
}

void TcpModem::answer() {
  state_ = State::kOnline;
  rings_ = 0;
  current_.s[1] = 0;
  lastDataAt_ = clock_.millis();
  plusCount_ = 0;
  escapeWatched_ = false;
  connectResult();
}

}  // namespace varx
