// Music and sound effects on the speaker.
#pragma once

#include <string_view>

namespace varx {

class Board;

void playMusic(Board& board, std::string_view music);
void playEffect(Board& board, std::string_view effect);
// The console bell: 955 Hz for 240 ms, then 250 ms of silence.
void consoleBell(Board& board);

}  // namespace varx
