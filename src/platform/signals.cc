#include "platform/signals.h"

#include <csignal>

namespace varx {

namespace {
// The one piece of state a signal handler may touch.
volatile std::sig_atomic_t stopSignal = 0;

void onStopSignal(int) {
  stopSignal = 1;
}
}  // namespace

void installStopSignals() {
  struct sigaction action {};
  action.sa_handler = onStopSignal;
  sigemptyset(&action.sa_mask);
  sigaction(SIGTERM, &action, nullptr);
  sigaction(SIGHUP, &action, nullptr);
  std::signal(SIGPIPE, SIG_IGN);
}

bool stopRequested() {
  return stopSignal != 0;
}

}  // namespace varx
