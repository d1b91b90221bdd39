// The speaker primitive, and the console bell made of it.
#pragma once

namespace varx {

class Board;

// Frequencies at and below this sound nothing.
inline constexpr int kHighestSilentHz = 18;

// `hz` for `ms` milliseconds of the board's clock, then the speaker off.
// 18 Hz and below sound nothing.
void tone(Board& board, int hz, int ms);
// The console bell: 955 Hz for 240 ms, then 250 ms above hearing.
void consoleBell(Board& board);

}  // namespace varx
