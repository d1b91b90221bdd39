/*
 * Stamps the timed events whose argument names the node.
 */
#include "board/event_marks.h"

#include <cstdint>

#include "board/board.h"
#include "platform/text.h"

namespace varx {

void markNodeDone(Board& board, std::string_view nodeName) {
  CronTable& cron = board.settings.cron;
  // With no events lastIndex is -1 and nothing is stamped.
  for (int slot = 0; slot <= cron.lastIndex; ++slot) {
    CronEvent& event = cron.events[slot];
    // Other types keep a command line or exit status in the argument.
    if ((event.type == kCronNetwork || event.type == kCronLocal) &&
        sameIgnoringCase(event.argument.view(), nodeName))
      event.lastDone = event.lastTried = static_cast<std::uint32_t>(board.devices.clock.now());
  }
}

}  // namespace varx
