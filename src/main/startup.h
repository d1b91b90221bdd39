// Bringing the board up, serving callers, and closing it down.
#pragma once

namespace varx {

class Board;

// Gives the input layer's idle loop the work of the parts above it (timed
// events, chat, the room prompt, blurbs). Every board needs it before its
// first wait for a key.
void installIdleWork(Board& board);
void systemUp(Board& board);
void systemDown(Board& board);
void commandLoop(Board& board);
// Start-up from the console set-up on (the command line is already in
// board.settings.commandLine): everything up to and including close-down. Returns the
// exit status.
int runBoard(Board& board);

}  // namespace varx
