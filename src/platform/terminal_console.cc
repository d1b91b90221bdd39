#include <unistd.h>

#include "platform/console.h"

namespace varx {

std::unique_ptr<Console> makeTerminalConsole() {
  if (!isatty(STDIN_FILENO) || !isatty(STDOUT_FILENO)) return nullptr;
  return nullptr;  // the terminal backend is not built yet
}

}  // namespace varx
