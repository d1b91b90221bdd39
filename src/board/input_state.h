// State of the input layer, kept in the board for the whole run.
#pragma once

#include <cstdint>
#include <ctime>
#include <string>
#include <vector>

#include <poll.h>

namespace varx {

struct InputLayerState {
  bool consoleKeyPending = false;
  std::uint8_t pendingKey = 0;  // the console key looked at and kept
  std::uint32_t inputCount = 0;
  // Words of output that may still go out before the next look for a key
  // (the line's wordsPerLook); 0 looks at once.
  int wordsBeforeLook = 0;
  // Shown in place of each typed character of a secret answer; 0 for none.
  std::uint8_t echoChar = 0;
  // The current prompt line, shown again after a chat.
  std::string promptLine;
  // Seconds (board clock) of the last key, for the idle time-out.
  std::time_t idleStart = 0;
  // Seconds (board clock) since which no advertisement was shown (#ADTIME).
  std::time_t adStart = 0;
  // The "sleepy" warning was shown in this idle period.
  bool sleepyShown = false;
  // Descriptors of the idle wait, kept so that waiting allocates nothing.
  std::vector<pollfd> pollFds;
};

}  // namespace varx
