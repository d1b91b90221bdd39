// The command interpreter: one key (or a dot and a key) at the room prompt.
#pragma once

#include <cstdint>

namespace varx {

class Board;

struct Command {
  std::uint8_t key = 0;
  bool dot = false;
};

Command readCommand(Board& board);
// True when the command was not understood.
bool dispatchCommand(Board& board, bool dot, std::uint8_t key);
void showWelcome(Board& board);

}  // namespace varx
