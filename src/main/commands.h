// The command interpreter: one key at the room prompt, or a dot (blank,
// comma, slash) and a key. The plain form of a command takes a default where
// the dot form asks for one more key or an argument.
#pragma once

#include <cstdint>

#include "board/command_state.h"

namespace varx {

class Board;

struct Command {
  std::uint8_t key = 0;  // upper case
  bool dot = false;
};

// What the interpreter keeps between its handlers.

Command readCommand(Board& board);
// True when the command was not understood.
bool dispatchCommand(Board& board, bool dot, std::uint8_t key);
// The greeting of a new caller, also shown at start-up.
void showWelcome(Board& board);

// The sub-key of a menu command: read from the caller in the dot form; in
// the plain form `defaultKey`, echoed as if it had been typed.
std::uint8_t subKey(Board& board, bool dot, std::uint8_t defaultKey);

// The commands that are menus of sub-keys. The plain form takes
// `defaultKey` as the sub-key; the dot form reads it from the caller.
void enterCommand(Board& board, bool dot, std::uint8_t defaultKey);
void readMessagesCommand(Board& board, bool dot, std::uint8_t defaultKey);
void knownCommand(Board& board, bool dot, std::uint8_t defaultKey);
void terminateCommand(Board& board, bool dot, std::uint8_t defaultKey);
void gotoCommand(Board& board, bool dot, bool bypass);
void helpCommand(Board& board, bool dot);
// The Login command; the forced login of a new caller shows no title.
void loginCommand(Board& board, bool dot, bool title);

}  // namespace varx
