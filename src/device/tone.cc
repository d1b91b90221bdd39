#include "device/tone.h"

#include "board/board.h"

namespace varx {

void tone(Board& board, int hz, int ms) {
  if (ms < 0) ms = 0;
  board.devices.speaker.tone(hz > kHighestSilentHz ? hz : 0, ms);
  if (ms > 0) {
    board.devices.speaker.sounding = true;
    board.devices.clock.sleep(ms);
    board.devices.speaker.sounding = false;
  }
  board.devices.speaker.off();
}

void consoleBell(Board& board) {
  tone(board, 955, 240);
  tone(board, 32767, 250);
}

}  // namespace varx
