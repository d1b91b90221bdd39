// Trevask, the node-table editor: edits one node's section of nodes.vrx in
// the current directory (the board's home) and reads or writes a node data
// file for the exchange of names with the other node's sysop.
#pragma once

#include <cstdint>

#include "platform/clock.h"
#include "platform/console.h"
#include "tools/trevask/node_files.h"

namespace varx::trevask {

// Runs the editor on `console` with the window looks of trevask.cfg; returns
// the program's exit status.
int runTrevask(Console& console, Clock& clock, WindowTable& windows, std::uint32_t seed);

}  // namespace varx::trevask
