#include "device/sound.h"

#include "main/board.h"

namespace varx {

// The music interpreter and the effect player are not built yet: strings are
// taken and not played.
void playMusic(Board& board, std::string_view music) { (void)board, (void)music; }
void playEffect(Board& board, std::string_view effect) { (void)board, (void)effect; }

void consoleBell(Board& board) {
  board.speaker.tone(955, 240);
  board.speaker.tone(32767, 250);
}

}  // namespace varx
