// Trevask, the node-table editor. Started without arguments in the board's
// home directory.
#include <cstdio>
#include <random>

#include "platform/clock.h"
#include "platform/console.h"
#include "platform/signals.h"
#include "tools/trevask/editor.h"

int main() {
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
