// The speaker primitive, and the players of the music and effect strings
// that messages and help texts carry.
#pragma once

#include <string_view>

namespace varx {

class Board;

// `hz` for `ms` milliseconds of the board's clock, then the speaker off.
// 18 Hz and below sound nothing.
void tone(Board& board, int hz, int ms);
// A music string (opened with the M code); 1 when it ended with Ctrl-N.
int playMusic(Board& board, std::string_view music);
// An effect string (opened with the S code): F frequency, D duration.
void playEffect(Board& board, std::string_view effect);
// The console bell: 955 Hz for 240 ms, then 250 ms above hearing.
void consoleBell(Board& board);

}  // namespace varx
