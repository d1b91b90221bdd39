#include "store/configure.h"

#include "main/board.h"

namespace varx {

// config.vrx is not read yet: the built-in defaults stand.
void configureSystem(Board& board) {
  ConfigRecord& config = board.config;
  config.nodeName = "Varx";
  config.nodeRegion = "Linux";
  config.homePath = board.homeDir;
  config.vDateStamp = "%A %d %B %Y %X";
  config.sysop = "Sysop";
  config.creditName = "credit";
}

}  // namespace varx
