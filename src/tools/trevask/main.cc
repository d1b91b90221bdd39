// Trevask, the node-table editor. Started without arguments in the board's
// home directory.
#include <cstdio>
#include <random>

#include "platform/clock.h"
#include "platform/console.h"
#include "platform/home_lock.h"
#include "platform/signals.h"
#include "tools/trevask/editor.h"

int main() {
  // nodes.vrx is rewritten: not while the board (or another tool) runs here.
  varx::HomeLock lock;
  if (!varx::lockHome(lock, "Trevask", ".", stderr)) return 1;
  varx::trevask::WindowTable windows;
  if (!varx::trevask::loadTrevaskCfg("trevask.cfg", windows, stdout)) return 1;
  std::fflush(stdout);
  varx::installStopSignals();
  std::unique_ptr<varx::Console> console = varx::makeTerminalConsole();
  if (!console) {
    std::fputs("Trevask needs a terminal.\n", stderr);
    return 1;
  }
  varx::RealClock clock;
  std::random_device entropy;
  return varx::trevask::runTrevask(*console, clock, windows, entropy());
}
