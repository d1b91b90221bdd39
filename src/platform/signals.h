// The operating system asking the board to stop (SIGTERM, SIGHUP of the
// board's own terminal): an orderly close-down, as if the sysop had typed
// Alt-X.
#pragma once

namespace varx {

void installStopSignals();
bool stopRequested();

}  // namespace varx
