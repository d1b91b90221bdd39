// The trap log's state.
#pragma once

#include <cstdio>

namespace varx {

// The file named by #TRAP_FILE, open for appending while the board runs.
struct TrapLog {
  std::FILE* file = nullptr;
};

}  // namespace varx
