// A clock for tests with real outside programs: real time, and a hook run at
// every wait so a test can act while the program runs (type, drop the
// carrier once the program has said something).
#pragma once

#include <functional>

#include "platform/clock.h"

namespace varx::test {

class HookedClock final : public Clock {
 public:
  std::time_t machineTime() override { return real_.machineTime(); }
  std::int64_t millis() override { return real_.millis(); }
  int wait(std::span<pollfd> fds, int ms) override {
    if (onWait) onWait();
    return real_.wait(fds, ms);
  }
  std::function<void()> onWait;

 private:
  RealClock real_;
};

}  // namespace varx::test
