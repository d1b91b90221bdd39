// Bringing the board up, serving callers, and closing it down.
#pragma once

namespace varx {

class Board;

// Fills in the hooks through which the lower layers reach the parts above
// them: the idle loop's work (timed events, chat, the room prompt, blurbs,
// function keys), the program runner and the mail routing. Every board
// needs it before its first wait for a key.
void installHooks(Board& board);
void systemUp(Board& board);
void systemDown(Board& board);
void commandLoop(Board& board);
// Start-up from the console set-up on (the command line is already in
// board.settings.commandLine): everything up to and including close-down. Returns the
// exit status.
int runBoard(Board& board);

}  // namespace varx
