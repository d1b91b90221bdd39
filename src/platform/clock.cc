#include "platform/clock.h"

#include <time.h>

#include <chrono>

namespace varx {

std::tm Clock::localTime(std::time_t t) {
  std::tm out{};
  localtime_r(&t, &out);
  return out;
}

std::time_t RealClock::machineTime() {
  return std::time(nullptr);
}

std::int64_t RealClock::millis() {
  using namespace std::chrono;
  return duration_cast<milliseconds>(steady_clock::now().time_since_epoch()).count();
}

std::int64_t RealClock::coarseMillis() {
  timespec now{};
  ::clock_gettime(CLOCK_MONOTONIC_COARSE, &now);
  return static_cast<std::int64_t>(now.tv_sec) * 1000 + now.tv_nsec / 1'000'000;
}

// A signal ends the wait early (poll fails with EINTR), so that a stop
// request is seen at once.
int RealClock::wait(std::span<pollfd> fds, int ms) {
  int n = ::poll(fds.data(), fds.size(), ms < 0 ? 0 : ms);
  return n < 0 ? 0 : n;
}

// The fake clock keeps its local time in UTC, so formatted dates in tests do
// not depend on the machine's time zone.
std::tm FakeClock::localTime(std::time_t t) {
  std::tm out{};
  gmtime_r(&t, &out);
  return out;
}

int FakeClock::wait(std::span<pollfd> fds, int ms) {
  ++waits;
  if (onWait) onWait();
  for (auto& p : fds) p.revents = 0;
  advance(ms < 1 ? 1 : ms);
  return 0;
}

}  // namespace varx
