// The trap log's state.
#pragma once

#include <cstdio>

namespace varx {

// The file named by #TRAP_FILE, open for appending while the board runs.
struct TrapLog {
  std::FILE* file = nullptr;
  // Lines that could not be written (a full disk) since the last one that
  // was, and the error of the first of them.
  unsigned long dropped = 0;
  int dropError = 0;
};

}  // namespace varx
