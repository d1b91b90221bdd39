// The players of the music and effect strings that messages and help texts
// carry.
#pragma once

#include <string_view>

#include "device/tone.h"

namespace varx {

class Board;

// A music string played in the foreground: output waits until it has
// sounded (after what the background still had to play). 1 when it ended
// with Ctrl-N.
int playMusic(Board& board, std::string_view music);
// A music string played in the background: its notes are queued behind any
// still sounding, and output goes on while they play.
void playBackgroundMusic(Board& board, std::string_view music);
// Starts the next background note once the one sounding has run out; the
// waits of the board call it.
void serviceBackgroundMusic(Board& board);
// A background note sounds or waits: serviceBackgroundMusic has work.
bool backgroundMusicPlaying(const Board& board);
// Milliseconds until the sounding background note runs out; -1 when none.
int backgroundMusicDueMs(Board& board);
// Waits until the background tune has sounded to its end.
void finishBackgroundMusic(Board& board);
// An effect string (opened with the S code): F frequency, D duration.
void playEffect(Board& board, std::string_view effect);

}  // namespace varx
