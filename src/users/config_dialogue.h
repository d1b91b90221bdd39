// The one-key terminal configuration dialogue.
#pragma once

namespace varx {

class Board;

// The terminal configuration dialogue; with `askFirst`, "Is this OK" comes
// before any question.
void configDialogue(Board& board, bool askFirst);

}  // namespace varx
