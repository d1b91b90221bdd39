// Time and waiting. Everything that sleeps or reads the time goes through a
// Clock, so tests can run days of idle time in microseconds.
#pragma once

#include <poll.h>

#include <cstdint>
#include <ctime>
#include <functional>
#include <span>

namespace varx {

class Clock {
 public:
  virtual ~Clock() = default;

  // Wall time in seconds since 1970 as the board keeps it: the machine's
  // time plus the board's own correction. The sysop's date change moves only
  // the board's time, never the machine's clock.
  std::time_t now() { return machineTime() + offset_; }
  void setBoardTime(std::time_t t) { offset_ = t - machineTime(); }
  std::time_t boardOffset() const { return offset_; }
  // The machine's own wall time.
  virtual std::time_t machineTime() = 0;
  // Broken-down local time of `t`.
  virtual std::tm localTime(std::time_t t);
  // Monotonic milliseconds, for intervals.
  virtual std::int64_t millis() = 0;
  // The same a few milliseconds behind at most, for what is asked very often
  // and measured in tens of milliseconds or more; it costs less.
  virtual std::int64_t coarseMillis() { return millis(); }
  // Sleeps up to `ms` or until one of `fds` is ready; returns poll()'s count.
  // Every wait of the board, short or long, comes through here.
  virtual int wait(std::span<pollfd> fds, int ms) = 0;

  void sleep(int ms) { wait({}, ms); }

 private:
  std::time_t offset_ = 0;
};

class RealClock final : public Clock {
 public:
  std::time_t machineTime() override;
  std::int64_t millis() override;
  std::int64_t coarseMillis() override;
  int wait(std::span<pollfd> fds, int ms) override;
};

// A clock that only moves when told to, or when the board waits. A wait
// advances the clock by the time asked for and first gives the test's idle
// hook the chance to feed input or end the run.
class FakeClock final : public Clock {
 public:
  explicit FakeClock(std::time_t start = 1'700'000'000) : wall_(start) {}

  std::time_t machineTime() override { return wall_ + millis_ / 1000; }
  std::tm localTime(std::time_t t) override;
  std::int64_t millis() override { return millis_; }
  int wait(std::span<pollfd> fds, int ms) override;

  void advance(std::int64_t ms) { millis_ += ms; }
  void setNow(std::time_t t) {
    wall_ = t;
    millis_ = millis_ % 1000;
  }
  // Called at the start of every wait; the scenario harness drives its
  // scripted caller from here.
  std::function<void()> onWait;
  std::int64_t waits = 0;

 private:
  std::time_t wall_;
  std::int64_t millis_ = 0;
};

}  // namespace varx
